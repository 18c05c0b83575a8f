/* A boot loader's polled receive that never looks at the error flags and takes its time over
   each byte. When the sender types ahead, the chip sets ORER on the byte that finds RDRF still
   set, and receives nothing more until the program clears ORER: this program then waits for
   ever. g_count counts the bytes received; each is echoed. */
#include "lib/sci.h"

volatile unsigned short g_count;

int main(void) {
    sci_init(1, SCI_SMR_8N1, SCI_BRR_9600_AT_16MHZ);
    sci_puts(1, "READY\r\n");
    for (;;) {
        volatile int wait;
        unsigned char c;
        while (!(SCI_SSR(1) & SCI_SSR_RDRF))
            ;
        c = SCI_RDR(1);
        SCI_SSR(1) &= (unsigned char)~SCI_SSR_RDRF;
        g_count++;
        for (wait = 0; wait < 2000; wait++) /* about 5 ms at 16 MHz: the line runs on */
            ;
        sci_putc(1, c);
    }
}
