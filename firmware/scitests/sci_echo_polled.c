/* Echo on SCI1 with polled receive: every byte received is sent back, in order. 19200 bit/s
   8N1 at 16 MHz. */
#include "lib/sci.h"

int main(void) {
    sci_init(1, SCI_SMR_8N1, SCI_BRR_19200_AT_16MHZ);
    for (;;) {
        int c = sci_poll_getc(1);
        if (c >= 0) sci_putc(1, (unsigned char)c);
    }
}
