/* Receive as some course libraries for this board write it: wait for RDRF, clear it, and only
   then read RDR. On the chip the next byte needs a frame time to arrive, so RDR still holds
   this one. Digits typed on SCI1 form a number; a carriage return sends back the number and
   its double ("12 24"). */
#include "lib/sci.h"

static unsigned char getc_clear_first(void) {
    while (!(SCI_SSR(1) & SCI_SSR_RDRF))
        ;
    SCI_SSR(1) &= (unsigned char)~SCI_SSR_RDRF;
    return SCI_RDR(1);
}

static void put_number(unsigned int n) {
    char digits[6];
    int i = 0;
    do {
        digits[i++] = (char)('0' + n % 10);
        n /= 10;
    } while (n);
    while (i)
        sci_putc(1, (unsigned char)digits[--i]);
}

int main(void) {
    unsigned int number = 0;
    sci_init(1, SCI_SMR_8N1, SCI_BRR_9600_AT_16MHZ);
    sci_puts(1, "READY\r\n");
    for (;;) {
        unsigned char c = getc_clear_first();
        if (c >= '0' && c <= '9') {
            number = number * 10 + (c - '0');
        } else if (c == '\r') {
            put_number(number);
            sci_putc(1, ' ');
            put_number(2 * number);
            sci_puts(1, "\r\n");
            number = 0;
        }
    }
}
