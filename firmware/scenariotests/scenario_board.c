/* A board program for firmware tests: "READY" on SCI1 (19200 bit/s, 8N1) and "HELLO" on LCD
 * line 1 at start; "P4=XX P2=YY" (the port data registers in hexadecimal) whenever a switch
 * changes; LED 1 and LED 2 follow tact switches 1 and 2. Every byte received is echoed, counted
 * in g_count and shown on LCD line 2 as "RX c"; an "A" also converts AN0 (in the chip-exact
 * behaviour, where the A/D converter converts) and answers "AN0=XXX" with the 10-bit result. */
#include "lib/adc.h"
#include "lib/lcd.h"
#include "lib/leds.h"
#include "lib/sci.h"
#include "lib/switches.h"

#define P2DR (*(volatile unsigned char *)0xFFFC3)
#define P4DR (*(volatile unsigned char *)0xFFFC7)
#define ADC_POLL_LIMIT 2000u

volatile unsigned int g_count;

static void put_hex(unsigned int value, unsigned char digits)
{
    while (digits--)
        sci_putc(1, "0123456789ABCDEF"[(value >> (4 * digits)) & 15]);
}

static void report_switches(void)
{
    sci_puts(1, "P4=");
    put_hex(P4DR, 2);
    sci_puts(1, " P2=");
    put_hex(P2DR, 2);
    sci_puts(1, "\r\n");
}

static void convert_an0(void)
{
    unsigned int polls = 0;
    ADCSR = ADCSR_ADST; /* single mode, AN0 */
    while (!(ADCSR & ADCSR_ADF) && polls < ADC_POLL_LIMIT)
        ++polls;
    ADCSR = 0;
    sci_puts(1, "AN0=");
    put_hex(ADDR(0) >> 6, 3);
    sci_puts(1, "\r\n");
}

int main(void)
{
    unsigned char tact = 0, dip = 0;
    switches_init();
    leds_init();
    lcd_init(LCD_TWO_LINES);
    lcd_puts("HELLO");
    sci_init(1, SCI_SMR_8N1, SCI_BRR_19200_AT_16MHZ);
    sci_puts(1, "READY\r\n");
    report_switches();
    for (;;) {
        unsigned char t = tact_switches(), d = dip_switch();
        int c = sci_poll_getc(1);
        if (t != tact || d != dip) {
            tact = t;
            dip = d;
            leds_write(t);
            report_switches();
        }
        if (c >= 0) {
            ++g_count;
            sci_putc(1, (unsigned char)c);
            lcd_goto(1, 0);
            lcd_puts("RX ");
            lcd_data((unsigned char)c);
            if (c == 'A')
                convert_an0();
        }
    }
}
