/* Relies on the HD44780's internal reset, as the data sheet's 4-bit example does: after
 * power-on the interface is 8 bits wide, so a single nibble 2 is a whole function set that
 * selects 4 bits, and byte pairs follow. A controller that insists on the nibbles 3, 3, 3
 * first takes the 2 as a failed initialisation and shows nothing. */
#include "lcd_raw.h"
#include "lib/lcd.h"

int main(void)
{
    lcd_raw_wait(9000); /* the internal reset keeps the module busy for 10 ms */
    lcd_raw_nibble(2);
    lcd_command(LCD_TWO_LINES);
    lcd_display(LCD_DISPLAY_ON);
    lcd_command(0x06);
    lcd_clear();
    lcd_puts("internal reset");
    for (;;)
        ;
}
