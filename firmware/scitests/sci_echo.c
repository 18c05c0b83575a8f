/* Echo on SCI1, receive interrupt-driven: every byte received is sent back, in order, however
   fast the bytes come. 19200 bit/s 8N1 at 16 MHz. */
#include "lib/sci.h"

int main(void) {
    sci_init(1, SCI_SMR_8N1, SCI_BRR_19200_AT_16MHZ);
    sci_enable_rx_interrupt(1);
    asm volatile("andc #0x7f,ccr");
    for (;;) {
        int c = sci_getc(1);
        if (c >= 0) sci_putc(1, (unsigned char)c);
    }
}
