/* Interrupt-driven SCI receive into a ring buffer per channel. Kept apart from sci.c so that a
   firmware using only polled receive does not get these RXI handlers linked in. */
#include "lib/sci.h"
#include "runtime/vectors.h"

struct rx_ring {
    volatile unsigned char buffer[SCI_RX_RING_SIZE];
    volatile unsigned short head; /* written by the handler */
    volatile unsigned short tail; /* written by sci_getc */
};

static struct rx_ring rings[2];

#define RING_USED(r) ((unsigned short)((r)->head - (r)->tail))

/* Moves RDR into the ring if there is room; otherwise the byte stays in RDR. */
static void take_byte(unsigned char ch) {
    struct rx_ring* r = &rings[ch];
    if (!(SCI_SSR(ch) & SCI_SSR_RDRF) || RING_USED(r) >= SCI_RX_RING_SIZE) return;
    r->buffer[r->head & (SCI_RX_RING_SIZE - 1)] = SCI_RDR(ch);
    r->head++;
    SCI_SSR(ch) &= (unsigned char)~SCI_SSR_RDRF;
}

void int_rxi0(void) {
    take_byte(0);
}
void int_rxi1(void) {
    take_byte(1);
}

void sci_enable_rx_interrupt(unsigned char ch) {
    rings[ch].head = rings[ch].tail = 0;
    SCI_SCR(ch) |= SCI_SCR_RIE;
}

int sci_getc(unsigned char ch) {
    struct rx_ring* r = &rings[ch];
    unsigned char c;
    if (RING_USED(r) == 0) {
        /* A byte the handler had to leave in RDR while the ring was full. */
        asm volatile("orc #0x80,ccr");
        take_byte(ch);
        asm volatile("andc #0x7f,ccr");
        if (RING_USED(r) == 0) return -1;
    }
    c = r->buffer[r->tail & (SCI_RX_RING_SIZE - 1)];
    r->tail++;
    return c;
}
