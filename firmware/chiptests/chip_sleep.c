/* SLEEP between 1 ms timer interrupts: main counts its wake-ups, the handler its ticks. After 50
   ticks the program enters software standby (SSBY set), which stops the timers. */
#include "lib/itu.h"
#include "results.h"
#include "runtime/vectors.h"

#define SYSCR (*(volatile unsigned char*)0xFFFFF2UL)
#define SYSCR_SSBY 0x80

struct sleep_results {
    unsigned short ready;
    unsigned short pad;
    unsigned long ticks;
    unsigned long wakes;
};

volatile struct sleep_results results RESULTS;

void int_imia0(void) {
    itu_acknowledge(0, ITU_IMFA);
    results.ticks++;
}

int main(void) {
    itu_start_periodic(0, ITU_CLOCK_PHI_8, 2000);
    enable_interrupts();
    results.ready = RESULTS_READY;
    while (results.ticks < 50) {
        __asm__ volatile("sleep");
        results.wakes++;
    }
    SYSCR |= SYSCR_SSBY;
    for (;;)
        __asm__ volatile("sleep");
}
