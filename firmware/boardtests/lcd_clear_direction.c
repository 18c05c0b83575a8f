/* Sets the entry mode to decrement, clears the display and writes "ab" from column 4. Clear
 * Display sets I/D = 1 on the HD44780, so the text reads "ab"; a controller whose Clear leaves
 * the entry mode alone writes "ba" leftwards. */
#include "lib/lcd.h"

int main(void)
{
    lcd_init(LCD_TWO_LINES);
    lcd_command(0x04); /* decrement, no shift */
    lcd_clear();
    lcd_goto(0, 4);
    lcd_puts("ab");
    for (;;)
        ;
}
