/* 2-line mode: 41 characters written from address 0, then one display shift to the right. On
 * the HD44780 a line holds 40 positions, so the 41st character lands at the start of line 2
 * (H'27 is followed by H'40) and column 0 then shows position 39; lines of 64 positions would
 * keep the 41st character on line 1, out of view. */
#include "lib/lcd.h"

int main(void)
{
    lcd_init(LCD_TWO_LINES);
    lcd_puts("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcd!");
    lcd_shift_display(1);
    for (;;)
        ;
}
