/* Board test firmware: answers the Lumbrel console on SCI1 at 19200 bit/s, 8N1. It executes the
 * console's LCD and LED commands, answers the switch-state request, and reports every change of
 * the tact switches (bit i = switch i + 1 pressed) and the DIP switch (bit i = pole i + 1 ON) by
 * itself. */
#include "commands.h"
#include "host_link.h"
#include "lib/itu.h"
#include "lib/lcd.h"
#include "lib/leds.h"
#include "lib/switches.h"
#include "runtime/vectors.h"

/* 20000 counts of phi/8: 10 ms at 16 MHz, the switch sampling period. */
#define TICK_PERIOD 20000

static volatile unsigned char tick;

void int_imia0(void) {
    itu_acknowledge(0, ITU_IMFA);
    tick = 1;
}

int main(void) {
    unsigned char tact, dip, last_tact, last_dip;
    switches_init();
    leds_init();
    lcd_init(LCD_TWO_LINES);
    lcd_puts("H8/3048F BOARD");
    lcd_goto(1, 0);
    lcd_puts("LUMBREL READY");
    last_tact = tact = tact_switches();
    last_dip = dip = dip_switch();
    itu_start_periodic(0, ITU_CLOCK_PHI_8, TICK_PERIOD);
    host_link_init(); /* unmasks interrupts */
    for (;;) {
        /* One byte per pass, so that a stream of commands does not hold back the switch
         * reports. */
        int c = host_link_getc();
        if (c >= 0) commands_receive((unsigned char)c);
        if (!tick) continue;
        tick = 0;
        /* A change counts once it reads the same in two samples 10 ms apart (debouncing). */
        {
            unsigned char t = tact_switches(), d = dip_switch();
            if (t == tact && t != last_tact) {
                last_tact = t;
                answer_tact(t);
            }
            if (d == dip && d != last_dip) {
                last_dip = d;
                answer_dip(d);
            }
            tact = t;
            dip = d;
        }
    }
}
