#include "leds.h"

#include "board_ports.h"

void leds_init(void)
{
    P5DDR = 0x03;
    P5DR = 0x00;
}

void led_set(unsigned char led, unsigned char lit)
{
    unsigned char bit = (unsigned char)(1 << (led - 1));
    if (lit)
        P5DR = (unsigned char)(P5DR | bit);
    else
        P5DR = (unsigned char)(P5DR & ~bit);
}

void leds_write(unsigned char lit)
{
    P5DR = (unsigned char)((P5DR & ~0x03) | (lit & 0x03));
}
