/* Display and cursor shifts in 2-line mode: each line is 64 positions long, so text written
 * past column 16 comes into view when the display shifts left, and a right shift shows the
 * last position of the line in column 0. */
#include "lib/lcd.h"

int main(void)
{
    unsigned char i;
    lcd_init(LCD_TWO_LINES);
    lcd_puts("0123456789ABCDEFGHIJ");
    lcd_goto(1, 0);
    lcd_puts("second line");
    lcd_goto(0, 63);
    lcd_data('>');
    lcd_goto(1, 63);
    lcd_data('<');
    for (i = 0; i < 6; ++i)
        lcd_shift_display(0); /* left: column 0 shows position 6 */
    for (i = 0; i < 7; ++i)
        lcd_shift_display(1); /* right: column 0 shows position 63 */
    /* Cursor shift left from address 0x40 to 0x3F, then write there. */
    lcd_goto(1, 0);
    lcd_command(0x10);
    lcd_data('!');
    lcd_display(LCD_DISPLAY_ON | LCD_CURSOR_ON);
    for (;;)
        ;
}
