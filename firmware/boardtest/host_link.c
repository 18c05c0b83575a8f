#include "host_link.h"

#include "lib/sci.h"
#include "runtime/vectors.h"

#define HOST_CHANNEL 1

void host_link_init(void) {
    sci_init(HOST_CHANNEL, SCI_SMR_8N1, SCI_BRR_19200_AT_16MHZ);
    sci_enable_rx_interrupt(HOST_CHANNEL);
}

int host_link_getc(void) {
    return sci_getc(HOST_CHANNEL);
}

/* Sends one byte. TDRE is cleared with a single bit instruction: a read of SSR1 and a separate
 * write-back could be split by the receive interrupt, and the write-back would then restore the
 * RDRF that the handler has just cleared, stalling reception. */
static void host_link_putc(unsigned char c) {
    while (!(SCI_SSR(HOST_CHANNEL) & SCI_SSR_TDRE))
        ;
    SCI_TDR(HOST_CHANNEL) = c;
    __asm__ volatile("bclr #7,@0xbc:8"); /* SSR1.TDRE */
}

void host_link_write(const unsigned char* bytes, unsigned int count) {
    while (count--)
        host_link_putc(*bytes++);
}

/* A framing, parity or overrun error stops the receiver until its flag is cleared. */
void int_eri1(void) {
    SCI_SSR(HOST_CHANNEL) &= (unsigned char)~(SCI_SSR_ORER | SCI_SSR_FER | SCI_SSR_PER);
}
