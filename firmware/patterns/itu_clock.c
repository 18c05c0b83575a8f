/* A clock as course exercises for this board keep one: ITU0 counts phi and clears on compare
   match A every 1600 states (0.1 ms at 16 MHz); its handler counts ticks. A clock must not
   drift: in 100 ms of emulated time g_ticks reaches 1000. */
#include "lib/itu.h"
#include "runtime/vectors.h"

volatile unsigned long g_ticks;

void int_imia0(void) {
    itu_acknowledge(0, ITU_IMFA);
    g_ticks++;
}

int main(void) {
    itu_start_periodic(0, ITU_CLOCK_PHI, 1600);
    __asm__ volatile("andc #0x7f,ccr");
    for (;;)
        __asm__ volatile("sleep");
}
