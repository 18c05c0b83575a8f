/* Firmware that enables a timer interrupt but never clears the interrupt mask (CCR I, set by
   the reset). The chip holds the request back for ever: g_ticks stays 0 on the board. */
#include "lib/itu.h"
#include "runtime/vectors.h"

volatile unsigned long g_ticks;

void int_imia0(void) {
    itu_acknowledge(0, ITU_IMFA);
    g_ticks++;
}

int main(void) {
    itu_start_periodic(0, ITU_CLOCK_PHI_8, 2000); /* 1 ms at 16 MHz */
    for (;;)
        ;
}
