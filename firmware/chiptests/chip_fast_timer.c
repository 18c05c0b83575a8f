/* A 40 kHz compare-match interrupt: channel 0 counts phi and clears every 400 counts, which at
   16 MHz is 25 us, time enough for the chip to take the interrupt and run the handler (about
   200 states). The handler counts. */
#include "lib/itu.h"
#include "results.h"
#include "runtime/vectors.h"

struct fast_results {
    unsigned short ready;
    unsigned short pad;
    unsigned long ticks;
};

volatile struct fast_results results RESULTS;

void int_imia0(void) {
    itu_acknowledge(0, ITU_IMFA);
    results.ticks++;
}

int main(void) {
    itu_start_periodic(0, ITU_CLOCK_PHI, 400);
    enable_interrupts();
    results.ready = RESULTS_READY;
    return 0;
}
