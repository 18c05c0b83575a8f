/* Entry mode with S = 1: "ab" at the left of line 1, then "HELLO" written from column 16 with
 * increment and shift. On the HD44780 each write shifts the display one position left, so the
 * word scrolls into view at the right and "ab" leaves at the left; a controller that ignores S
 * keeps "ab" and writes the word out of view. */
#include "lib/lcd.h"

int main(void)
{
    lcd_init(LCD_TWO_LINES);
    lcd_puts("ab");
    lcd_goto(0, 16);
    lcd_command(0x07); /* increment, shift the display */
    lcd_puts("HELLO");
    for (;;)
        ;
}
