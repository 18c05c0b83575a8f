/* Periodic compare-match interrupts at two known rates: channel 0 every 2000 counts of phi/8
   (1 ms at 16 MHz) and channel 1 every 500 counts of phi/8 (0.25 ms). The handlers count. */
#include "lib/itu.h"
#include "results.h"
#include "runtime/vectors.h"

struct periodic_results {
    unsigned short ready;
    unsigned short pad;
    unsigned long ticks0; /* IMIA0 interrupts */
    unsigned long ticks1; /* IMIA1 interrupts */
};

volatile struct periodic_results results RESULTS;

void int_imia0(void) {
    itu_acknowledge(0, ITU_IMFA);
    results.ticks0++;
}

void int_imia1(void) {
    itu_acknowledge(1, ITU_IMFA);
    results.ticks1++;
}

int main(void) {
    itu_start_periodic(0, ITU_CLOCK_PHI_8, 2000);
    itu_start_periodic(1, ITU_CLOCK_PHI_8, 500);
    enable_interrupts();
    results.ready = RESULTS_READY;
    return 0; /* the start-up code sleeps; the handlers keep counting */
}
