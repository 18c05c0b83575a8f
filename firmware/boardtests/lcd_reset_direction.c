/* Writes "ab" from column 4 without ever setting the entry mode and without a Clear Display,
 * after the 4-bit start-up (3, 3, 3, 2, function set, display on). The HD44780 increments after
 * its reset (I/D = 1): "ab"; a controller that starts with I/D = 0 writes "ba" leftwards. */
#include "lcd_raw.h"
#include "lib/lcd.h"

int main(void)
{
    lcd_raw_wait(9000); /* more than 15 ms after power-on */
    lcd_raw_nibble(3);
    lcd_raw_nibble(3);
    lcd_raw_nibble(3);
    lcd_raw_nibble(2);
    lcd_command(LCD_TWO_LINES);
    lcd_display(LCD_DISPLAY_ON);
    lcd_goto(0, 4);
    lcd_puts("ab");
    for (;;)
        ;
}
