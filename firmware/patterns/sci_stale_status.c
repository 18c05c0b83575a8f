/* A transmit routine that reads SSR1 once, loads TDR, and later hands the byte over by writing
   its copy back with TDRE cleared. A byte received between that read and the write finds RDRF
   written with the stale 0 of the copy: on the chip RDRF stays, since the program has not read
   it as 1, and the byte is not lost. The program sends a '.' now and then while it waits, and
   once five bytes have come in it reports them as "GOT xxxxx". */
#include "lib/sci.h"

static void slow_putc(unsigned char c) {
    volatile int wait;
    unsigned char status;
    do
        status = SCI_SSR(1);
    while (!(status & SCI_SSR_TDRE));
    SCI_TDR(1) = c;
    for (wait = 0; wait < 400; wait++) /* about 1 ms at 16 MHz */
        ;
    SCI_SSR(1) = status & (unsigned char)~SCI_SSR_TDRE;
}

int main(void) {
    static unsigned char got[5];
    unsigned char count = 0;
    sci_init(1, SCI_SMR_8N1, SCI_BRR_9600_AT_16MHZ);
    sci_puts(1, "READY\r\n");
    for (;;) {
        slow_putc('.');
        if (SCI_SSR(1) & SCI_SSR_RDRF) {
            got[count++] = SCI_RDR(1);
            SCI_SSR(1) &= (unsigned char)~SCI_SSR_RDRF;
        }
        if (count == sizeof got) {
            sci_puts(1, "GOT ");
            sci_write(1, got, sizeof got);
            sci_puts(1, "\r\n");
            count = 0;
        }
    }
}
