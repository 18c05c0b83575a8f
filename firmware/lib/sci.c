/* SCI set-up, polled transmit and polled receive. */
#include "lib/sci.h"

void sci_init(unsigned char ch, unsigned char smr, unsigned char brr) {
    volatile int wait;
    SCI_SCR(ch) = 0;
    SCI_SMR(ch) = smr;
    SCI_BRR(ch) = brr;
    /* The line must settle for one bit time before the transmitter and receiver start. */
    for (wait = 0; wait < 200; wait++)
        ;
    SCI_SSR(ch) &= (unsigned char)~(SCI_SSR_ORER | SCI_SSR_FER | SCI_SSR_PER);
    SCI_SCR(ch) = SCI_SCR_TE | SCI_SCR_RE;
}

void sci_putc(unsigned char ch, unsigned char c) {
    while (!(SCI_SSR(ch) & SCI_SSR_TDRE))
        ;
    SCI_TDR(ch) = c;
    SCI_SSR(ch) &= (unsigned char)~SCI_SSR_TDRE;
}

void sci_write(unsigned char ch, const unsigned char* bytes, unsigned int count) {
    while (count--)
        sci_putc(ch, *bytes++);
}

void sci_puts(unsigned char ch, const char* text) {
    while (*text)
        sci_putc(ch, (unsigned char)*text++);
}

int sci_poll_getc(unsigned char ch) {
    unsigned char status = SCI_SSR(ch);
    unsigned char c;
    if (status & (SCI_SSR_ORER | SCI_SSR_FER | SCI_SSR_PER))
        SCI_SSR(ch) &= (unsigned char)~(SCI_SSR_ORER | SCI_SSR_FER | SCI_SSR_PER);
    if (!(status & SCI_SSR_RDRF)) return -1;
    c = SCI_RDR(ch);
    SCI_SSR(ch) &= (unsigned char)~SCI_SSR_RDRF;
    return c;
}
