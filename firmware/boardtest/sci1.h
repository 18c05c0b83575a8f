/* SCI1 as the host link: 8 data bits, no parity, 1 stop bit. Received bytes are taken by the
 * receive interrupt into a ring buffer, so none is lost while the main loop drives the LCD;
 * bytes are sent by polling TDRE. */
#ifndef BOARDTEST_SCI1_H
#define BOARDTEST_SCI1_H

/* BRR value for 19200 bit/s at 16 MHz: 16000000 / (32 * 19200) - 1, rounded. */
#define SCI1_BRR_19200_AT_16MHZ 25

/* Configures SCI1 and enables its receive interrupt; the caller unmasks interrupts. */
void sci1_init(unsigned char brr);
/* The next received byte, or -1 when none is waiting. */
int sci1_getc(void);
void sci1_putc(unsigned char c);
void sci1_write(const unsigned char *bytes, unsigned int count);

#endif
