/* An interrupt-driven console as small real-time kernels write one: received bytes go into a
   ring from the RXI handler (lib/sci_rx.c), bytes to send go into a ring that the TXI handler
   empties, and the main program touches the transmit ring only inside a critical section
   (ORC #H'80,CCR ... ANDC #H'7F,CCR). Each line typed comes back in capitals. */
#include "lib/sci.h"
#include "runtime/vectors.h"

#define TX_SIZE 64 /* a power of two */

static volatile unsigned char tx_ring[TX_SIZE];
static volatile unsigned char tx_head, tx_tail;

static void critical_begin(void) {
    __asm__ volatile("orc #0x80,ccr");
}
static void critical_end(void) {
    __asm__ volatile("andc #0x7f,ccr");
}

void int_txi1(void) {
    /* The flag is read as 1 here before it is cleared, as the chip requires. */
    if (!(SCI_SSR(1) & SCI_SSR_TDRE)) return;
    if (tx_head == tx_tail) {
        SCI_SCR(1) &= (unsigned char)~SCI_SCR_TIE;
        return;
    }
    SCI_TDR(1) = tx_ring[tx_tail];
    tx_tail = (unsigned char)((tx_tail + 1) & (TX_SIZE - 1));
    SCI_SSR(1) &= (unsigned char)~SCI_SSR_TDRE;
}

static void console_putc(unsigned char c) {
    for (;;) {
        critical_begin();
        if ((unsigned char)((tx_head + 1) & (TX_SIZE - 1)) != tx_tail) break;
        critical_end(); /* full: let the handler drain it */
    }
    tx_ring[tx_head] = c;
    tx_head = (unsigned char)((tx_head + 1) & (TX_SIZE - 1));
    SCI_SCR(1) |= SCI_SCR_TIE;
    critical_end();
}

static void console_puts(const char* text) {
    while (*text)
        console_putc((unsigned char)*text++);
}

int main(void) {
    sci_init(1, SCI_SMR_8N1, SCI_BRR_9600_AT_16MHZ);
    sci_enable_rx_interrupt(1);
    console_puts("READY\r\n");
    for (;;) {
        int c = sci_getc(1);
        if (c < 0) continue;
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        console_putc((unsigned char)c);
        if (c == '\r') console_putc('\n');
    }
}
