/* Reads the tact switches and the DIP switch forever: LED 1 and LED 2 follow tact switches 1
 * and 2; line 1 shows the four tact switches and line 2 the eight DIP poles, '1' for pressed
 * or ON, switch 1 and pole 1 leftmost. */
#include "lib/lcd.h"
#include "lib/leds.h"
#include "lib/switches.h"

static void show_bits(unsigned char bits, unsigned char count)
{
    unsigned char i;
    for (i = 0; i < count; ++i)
        lcd_data((bits >> i & 1) ? '1' : '0');
}

int main(void)
{
    unsigned char tact = 0xFF, dip = 0, first = 1;
    switches_init();
    leds_init();
    lcd_init(LCD_TWO_LINES);
    lcd_puts("SW  ");
    lcd_goto(1, 0);
    lcd_puts("DIP ");
    for (;;) {
        unsigned char t = tact_switches(), d = dip_switch();
        leds_write(t);
        if (t != tact || first) {
            tact = t;
            lcd_goto(0, 4);
            show_bits(t, 4);
        }
        if (d != dip || first) {
            dip = d;
            lcd_goto(1, 4);
            show_bits(d, 8);
        }
        first = 0;
    }
}
