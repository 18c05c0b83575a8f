/* Firmware timing its own code with the timer unit: channel 0 counts phi freely; TCNT0 is read,
   ten NOPs run, and TCNT0 is read again. The difference is the states between the two reads. */
#include "lib/itu.h"
#include "results.h"

struct stopwatch_results {
    unsigned short ready;
    unsigned short first;
    unsigned short second;
};

volatile struct stopwatch_results results RESULTS;

int main(void) {
    unsigned short first, second;
    itu_start_periodic(0, ITU_CLOCK_PHI, 0x10000);
    __asm__ volatile("mov.w @0xffff68:24,%0\n"
                     "nop\n nop\n nop\n nop\n nop\n nop\n nop\n nop\n nop\n nop\n"
                     "mov.w @0xffff68:24,%1"
                     : "=r"(first), "=r"(second));
    results.first = first;
    results.second = second;
    results.ready = RESULTS_READY;
    return 0;
}
