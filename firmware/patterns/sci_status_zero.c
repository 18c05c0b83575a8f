/* Serial set-up that clears the whole status register with a plain write (SSR1 = 0) after
   turning the transmitter and receiver on, without reading it first. On the chip a status flag
   is cleared by writing 0 only once the program has read it as 1, so TDRE stays set and
   nothing is sent until the program's first byte. g_status keeps TDRE as read right after. */
#include "lib/sci.h"

volatile unsigned char g_status;

int main(void) {
    volatile int wait;
    SCI_SCR(1) = 0;
    SCI_SMR(1) = SCI_SMR_8N1;
    SCI_BRR(1) = SCI_BRR_9600_AT_16MHZ;
    for (wait = 0; wait < 200; wait++)
        ;
    SCI_SCR(1) = SCI_SCR_TE | SCI_SCR_RE;
    SCI_SSR(1) = 0;
    g_status = SCI_SSR(1) & SCI_SSR_TDRE;
    sci_puts(1, "OK\r\n");
    for (;;)
        ;
}
