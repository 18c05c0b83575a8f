/* 1-line mode with the 5x10 font: one line of 128 positions, shown in the upper line; the
 * lower line stays empty even where DDRAM H'40 onwards holds text. */
#include "lib/lcd.h"

int main(void)
{
    unsigned char i;
    lcd_init(LCD_ONE_LINE_5X10);
    lcd_puts("One line mode: 128 positions");
    lcd_command(0xC0); /* position 64 of the one line */
    lcd_puts("not line 2");
    for (i = 0; i < 60; ++i)
        lcd_shift_display(0); /* column 0 shows position 60 */
    for (;;)
        ;
}
