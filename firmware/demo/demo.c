/* The board demo: a greeting on line 1; on line 2 a counter of tenths of a second driven by the
 * ITU channel 0 compare-match interrupt and the DIP switch in binary (pole 1 leftmost, 1 = ON);
 * LED 1 and LED 2 light while tact switches 1 and 2 are held. */
#include "lib/itu.h"
#include "lib/lcd.h"
#include "lib/leds.h"
#include "lib/switches.h"
#include "runtime/vectors.h"

/* 20000 counts of phi/8: 10 ms at 16 MHz. */
#define TICK_PERIOD 20000
#define TICKS_PER_COUNT 10

static volatile unsigned int ticks;
static volatile unsigned int counter;

void int_imia0(void)
{
    itu_acknowledge(0, ITU_IMFA);
    if (++ticks == TICKS_PER_COUNT) {
        ticks = 0;
        if (++counter == 10000)
            counter = 0;
    }
}

static void show_dip(unsigned char dip)
{
    unsigned char i;
    lcd_goto(1, 8);
    for (i = 0; i < 8; ++i)
        lcd_data((dip >> i & 1) ? '1' : '0');
}

int main(void)
{
    unsigned int shown = 0xFFFF;
    unsigned char dip = 0, first = 1;
    switches_init();
    leds_init();
    lcd_init(LCD_TWO_LINES);
    lcd_puts("Hello, Corvane!");
    lcd_goto(1, 0);
    lcd_puts("T0000");
    itu_start_periodic(0, ITU_CLOCK_PHI_8, TICK_PERIOD);
    __asm__ volatile("andc #0x7f,ccr"); /* unmask interrupts */
    for (;;) {
        unsigned int now = counter;
        unsigned char d = dip_switch();
        leds_write(tact_switches());
        if (now != shown) {
            shown = now;
            lcd_goto(1, 1);
            lcd_put_decimal(now, 4);
        }
        if (d != dip || first) {
            dip = d;
            show_dip(d);
        }
        first = 0;
    }
}
