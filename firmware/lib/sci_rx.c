/* Interrupt-driven SCI receive into a ring buffer per channel. Kept apart from sci.c so that a
   firmware using only polled receive does not get these RXI handlers linked in.

   Flow control without loss: when the ring is full the handler clears RIE and leaves the byte
   in RDR (RDRF set), which holds back the next one; sci_getc resumes once there is room. The
   main program touches RDR only while RIE is clear, when no receive interrupt can come, so it
   never races the handler even where the interrupt mask does not hold interrupts back. */
#include "lib/sci.h"
#include "runtime/vectors.h"

struct rx_ring {
    volatile unsigned char buffer[SCI_RX_RING_SIZE];
    volatile unsigned short head; /* written by the handler (and by resume, with RIE clear) */
    volatile unsigned short tail; /* written by sci_getc */
};

static struct rx_ring rings[2];

#define RING_USED(r) ((unsigned short)((r)->head - (r)->tail))

static void push(struct rx_ring* r, unsigned char c) {
    r->buffer[r->head & (SCI_RX_RING_SIZE - 1)] = c;
    r->head++;
}

static void on_rxi(unsigned char ch) {
    struct rx_ring* r = &rings[ch];
    if (!(SCI_SSR(ch) & SCI_SSR_RDRF)) return;
    if (RING_USED(r) >= SCI_RX_RING_SIZE) {
        SCI_SCR(ch) &= (unsigned char)~SCI_SCR_RIE;
        return;
    }
    push(r, SCI_RDR(ch));
    SCI_SSR(ch) &= (unsigned char)~SCI_SSR_RDRF;
}

void int_rxi0(void) {
    on_rxi(0);
}
void int_rxi1(void) {
    on_rxi(1);
}

/* With RIE clear: takes a byte held in RDR, then turns receive interrupts on again so that the
   next byte raises RXI. */
static void resume(unsigned char ch) {
    struct rx_ring* r = &rings[ch];
    asm volatile("orc #0x80,ccr");
    for (;;) {
        if (RING_USED(r) >= SCI_RX_RING_SIZE)
            break; /* the handler filled the ring meanwhile and held back again */
        if (SCI_SSR(ch) & SCI_SSR_RDRF) {
            push(r, SCI_RDR(ch));
            SCI_SCR(ch) |= SCI_SCR_RIE;
            SCI_SSR(ch) &= (unsigned char)~SCI_SSR_RDRF;
            break;
        }
        SCI_SCR(ch) |= SCI_SCR_RIE;
        if (!(SCI_SSR(ch) & SCI_SSR_RDRF)) break;
        /* A byte came in just before RIE was set and raised no interrupt: take it here. */
        SCI_SCR(ch) &= (unsigned char)~SCI_SCR_RIE;
    }
    asm volatile("andc #0x7f,ccr");
}

void sci_enable_rx_interrupt(unsigned char ch) {
    SCI_SCR(ch) &= (unsigned char)~SCI_SCR_RIE;
    rings[ch].head = rings[ch].tail = 0;
    resume(ch);
}

int sci_getc(unsigned char ch) {
    struct rx_ring* r = &rings[ch];
    unsigned char c;
    if (!(SCI_SCR(ch) & SCI_SCR_RIE) && RING_USED(r) < SCI_RX_RING_SIZE) resume(ch);
    if (RING_USED(r) == 0) return -1;
    c = r->buffer[r->tail & (SCI_RX_RING_SIZE - 1)];
    r->tail++;
    return c;
}
