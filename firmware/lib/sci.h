/* Serial communication interfaces SCI0 and SCI1 of the H8/3048F in asynchronous mode.
   Transmit is polled. Receive is either polled (sci_poll_getc) or interrupt-driven: after
   sci_enable_rx_interrupt the RXI handler moves each byte into a ring buffer that sci_getc
   empties. When the ring is full the handler leaves the byte in RDR (RDRF set) and turns RXI
   off, which holds back the sender instead of losing bytes; sci_getc resumes once there is
   room.
   Registers are addressed in their 16-Mbyte-mode form, which the 1-Mbyte modes reach too. */
#ifndef FIRMWARE_LIB_SCI_H
#define FIRMWARE_LIB_SCI_H

#define SCI_REG8(low) (*(volatile unsigned char*)(0xFFFF00UL + (low)))
#define SCI_SMR(ch) SCI_REG8(0xB0 + 8 * (ch))
#define SCI_BRR(ch) SCI_REG8(0xB1 + 8 * (ch))
#define SCI_SCR(ch) SCI_REG8(0xB2 + 8 * (ch))
#define SCI_TDR(ch) SCI_REG8(0xB3 + 8 * (ch))
#define SCI_SSR(ch) SCI_REG8(0xB4 + 8 * (ch))
#define SCI_RDR(ch) SCI_REG8(0xB5 + 8 * (ch))

/* SMR: frame format. */
#define SCI_SMR_8N1 0x00
#define SCI_SMR_7BIT 0x40
#define SCI_SMR_PARITY 0x20
#define SCI_SMR_ODD 0x10
#define SCI_SMR_2STOP 0x08

/* SCR and SSR bits. */
#define SCI_SCR_TIE 0x80
#define SCI_SCR_RIE 0x40
#define SCI_SCR_TE 0x20
#define SCI_SCR_RE 0x10
#define SCI_SSR_TDRE 0x80
#define SCI_SSR_RDRF 0x40
#define SCI_SSR_ORER 0x20
#define SCI_SSR_FER 0x10
#define SCI_SSR_PER 0x08

/* BRR at 16 MHz with the phi clock: 16000000 / (32 * rate) - 1. */
#define SCI_BRR_9600_AT_16MHZ 51
#define SCI_BRR_19200_AT_16MHZ 25
#define SCI_BRR_38400_AT_16MHZ 12

/* Size of each channel's receive ring; a power of two. */
#define SCI_RX_RING_SIZE 256

/* Sets up channel ch (0 or 1) with the frame format `smr` and the bit rate `brr`, transmitter
   and receiver on, interrupts off, error flags cleared. */
void sci_init(unsigned char ch, unsigned char smr, unsigned char brr);

/* Waits until the transmitter is free and sends one byte. */
void sci_putc(unsigned char ch, unsigned char c);
void sci_write(unsigned char ch, const unsigned char* bytes, unsigned int count);
void sci_puts(unsigned char ch, const char* text);

/* Polled receive: the byte in RDR, or -1 when none has arrived. Clears any error flags. */
int sci_poll_getc(unsigned char ch);

/* Interrupt-driven receive: empties the ring and turns RXI on. This and sci_getc leave
   interrupts unmasked (CCR I clear). */
void sci_enable_rx_interrupt(unsigned char ch);
/* The oldest byte of the ring, or -1 when it is empty. */
int sci_getc(unsigned char ch);

#endif
