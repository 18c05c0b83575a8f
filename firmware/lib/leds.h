/* LED 1 and LED 2 on P5.0 and P5.1, lit while the bit is 1. */
#ifndef LEDS_H
#define LEDS_H

void leds_init(void);
/* led 1 or 2. */
void led_set(unsigned char led, unsigned char lit);
/* Bit 0 for LED 1, bit 1 for LED 2. */
void leds_write(unsigned char lit);

#endif
