/* SCI1, the line to the Lumbrel console: 19200 bit/s, 8 data bits, no parity, 1 stop bit.
 * Received bytes come through the SCI driver's interrupt-driven ring buffer. */
#ifndef BOARDTEST_HOST_LINK_H
#define BOARDTEST_HOST_LINK_H

/* Sets up SCI1 and its receive interrupt; interrupts are unmasked afterwards. */
void host_link_init(void);
/* The next received byte, or -1 when none is waiting. */
int host_link_getc(void);
void host_link_write(const unsigned char* bytes, unsigned int count);

#endif
