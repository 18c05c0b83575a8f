/* User characters: defines three CGRAM characters and shows each through its code k and its
 * alias k + 8, then writes the last CGRAM row after a return home (which keeps CGRAM selected). */
#include "lib/lcd.h"

static const unsigned char heart[8] = {0x00, 0x0A, 0x1F, 0x1F, 0x0E, 0x04, 0x00, 0x00};
static const unsigned char bell[8] = {0x04, 0x0E, 0x0E, 0x0E, 0x1F, 0x00, 0x04, 0x00};
static const unsigned char box[8] = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F, 0x00};

int main(void)
{
    lcd_init(LCD_TWO_LINES);
    lcd_define_char(0, heart);
    lcd_define_char(1, bell);
    lcd_define_char(2, box);
    lcd_puts("CG:");
    lcd_data(0);
    lcd_data(1);
    lcd_data(2);
    lcd_goto(1, 0);
    lcd_puts("alias:");
    lcd_data(8);
    lcd_data(9);
    lcd_data(10);
    /* Character 7, row 7, through return home: the byte goes to CGRAM, not to the display. */
    lcd_command(0x7F);
    lcd_command(0x02);
    lcd_data(0x15);
    for (;;)
        ;
}
