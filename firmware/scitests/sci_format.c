/* Line-format changes on SCI1, led by the peer. Starts at 19200 bit/s 8N1 at 16 MHz, then
   repeats: receive SMR, BRR and a count n; set SCI1 to that frame format and rate; send the
   SMR and BRR values back in the new format; echo the next n bytes. Receive is polled. */
#include "lib/sci.h"

static unsigned char receive(void) {
    int c;
    while ((c = sci_poll_getc(1)) < 0)
        ;
    return (unsigned char)c;
}

int main(void) {
    sci_init(1, SCI_SMR_8N1, SCI_BRR_19200_AT_16MHZ);
    for (;;) {
        unsigned char smr = receive();
        unsigned char brr = receive();
        unsigned char count = receive();
        /* The last byte sent has left TDR (TDRE): the line may change. */
        while (!(SCI_SSR(1) & SCI_SSR_TDRE))
            ;
        sci_init(1, smr, brr);
        sci_putc(1, smr);
        sci_putc(1, brr);
        while (count--)
            sci_putc(1, receive());
    }
}
