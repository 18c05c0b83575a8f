#include "sci1.h"

#include "runtime/vectors.h"

#define IO8(address) (*(volatile unsigned char *)(address))
#define SMR1 IO8(0xFFFFB8)
#define BRR1 IO8(0xFFFFB9)
#define SCR1 IO8(0xFFFFBA)
#define TDR1 IO8(0xFFFFBB)
#define SSR1 IO8(0xFFFFBC)
#define RDR1 IO8(0xFFFFBD)

#define SCR_RIE 0x40
#define SCR_TE 0x20
#define SCR_RE 0x10
#define SSR_TDRE 0x80
#define SSR_RDRF 0x40
#define SSR_ERRORS 0x38 /* ORER, FER, PER */

/* A power of two: two whole H009 frames of the console and more. */
#define RX_SIZE 1024

static volatile unsigned char rx_buffer[RX_SIZE];
static volatile unsigned int rx_head; /* written by the interrupt */
static volatile unsigned int rx_tail; /* written by the main loop */

void sci1_init(unsigned char brr)
{
    volatile unsigned int wait;
    SCR1 = 0;
    SMR1 = 0; /* asynchronous, 8 data bits, no parity, 1 stop bit, clock phi */
    BRR1 = brr;
    for (wait = 0; wait < 200; ++wait) /* at least one bit time before enabling */
        ;
    rx_head = rx_tail = 0;
    SCR1 = SCR_TE | SCR_RE | SCR_RIE;
    /* Clearing RDRF with the interrupt enabled: a byte that is already waiting raises RXI. */
    SSR1 = (unsigned char)(SSR1 & ~(SSR_RDRF | SSR_ERRORS));
}

void int_rxi1(void)
{
    unsigned char c = RDR1;
    unsigned int next = (rx_head + 1) & (RX_SIZE - 1);
    __asm__ volatile("bclr #6,@0xbc:8"); /* RDRF: the next byte may come */
    if (next != rx_tail) { /* a full buffer drops the newest byte */
        rx_buffer[rx_head] = c;
        rx_head = next;
    }
}

/* A framing, parity or overrun error stops the receiver until its flag is cleared. */
void int_eri1(void)
{
    SSR1 = (unsigned char)(SSR1 & ~(SSR_RDRF | SSR_ERRORS));
}

int sci1_getc(void)
{
    unsigned char c;
    if (rx_tail == rx_head)
        return -1;
    c = rx_buffer[rx_tail];
    rx_tail = (rx_tail + 1) & (RX_SIZE - 1);
    return c;
}

void sci1_putc(unsigned char c)
{
    while (!(SSR1 & SSR_TDRE))
        ;
    TDR1 = c;
    /* One bit instruction, so the receive interrupt cannot come between reading SSR1 and
     * writing it back, which would write a stale RDRF. */
    __asm__ volatile("bclr #7,@0xbc:8"); /* TDRE: send */
}

void sci1_write(const unsigned char *bytes, unsigned int count)
{
    while (count--)
        sci1_putc(*bytes++);
}
