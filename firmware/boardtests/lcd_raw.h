/* Single bus cycles on port 3 for start-up sequences that lib/lcd.c does not send: one nibble
 * with RS = 0, latched by the module on the falling edge of E. */
#ifndef LCD_RAW_H
#define LCD_RAW_H

#include "lib/board_ports.h"

static inline void lcd_raw_wait(unsigned int count)
{
    volatile unsigned int i;
    for (i = count; i != 0; --i)
        ;
}

static inline void lcd_raw_nibble(unsigned char nibble)
{
    P3DDR = 0x3F;
    P3DR = (unsigned char)(0x20 | nibble);
    P3DR = nibble;
    lcd_raw_wait(2400); /* 4.1 ms: long enough for any instruction */
}

#endif
