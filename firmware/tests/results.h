/* Result mailbox of the test programs, at the start of RAM (H'0FEF10, see the linker script).
   A program appends 32-bit results with put(). When the batch is full, it hands it to the host
   (batch + 1) and waits until the host has read it (taken == batch); finish() hands over the
   last batch and marks the program done. Layout, big-endian long words: done, batch, taken,
   count, value[RESULT_BATCH]. */
#ifndef FIRMWARE_TESTS_RESULTS_H
#define FIRMWARE_TESTS_RESULTS_H

#define RESULT_BATCH 256
#define RESULTS_DONE 0xD0E5C0DEUL

struct result_area {
    volatile unsigned long done;
    volatile unsigned long batch;
    volatile unsigned long taken;
    volatile unsigned long count;
    volatile unsigned long value[RESULT_BATCH];
};

void put(unsigned long value);
void finish(void);

#endif
