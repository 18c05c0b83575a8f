#include "lcd.h"

#include "board_ports.h"

#define LCD_E 0x20
#define LCD_RS 0x10

/* About 28 states per count, 1.75 us at 16 MHz: the module has no busy flag that the MPU could
 * read, so the driver waits out each instruction. */
static void lcd_wait(unsigned int count)
{
    volatile unsigned int i;
    for (i = count; i != 0; --i)
        ;
}

/* One bus cycle: the module latches the nibble on the falling edge of E. */
static void lcd_nibble(unsigned char rs, unsigned char nibble)
{
    unsigned char level = (unsigned char)(rs | (nibble & 0x0F));
    P3DR = (unsigned char)(level | LCD_E);
    lcd_wait(1);
    P3DR = level;
    lcd_wait(1);
}

static void lcd_byte(unsigned char rs, unsigned char byte)
{
    lcd_nibble(rs, (unsigned char)(byte >> 4));
    lcd_nibble(rs, byte);
    lcd_wait(25); /* 40 us */
}

void lcd_command(unsigned char command)
{
    lcd_byte(0, command);
    if (command < 0x04)
        lcd_wait(900); /* clear and home take 1.52 ms */
}

void lcd_data(unsigned char data)
{
    lcd_byte(LCD_RS, data);
}

void lcd_init(unsigned char function_set)
{
    P3DDR = 0x3F;
    P3DR = 0;
    lcd_wait(9000); /* more than 15 ms after power-on */
    lcd_nibble(0, 3);
    lcd_wait(2400); /* 4.1 ms */
    lcd_nibble(0, 3);
    lcd_wait(60); /* 100 us */
    lcd_nibble(0, 3);
    lcd_wait(60);
    lcd_nibble(0, 2); /* 4-bit interface from here on */
    lcd_wait(25);
    lcd_command(function_set);
    lcd_command(0x08 | LCD_DISPLAY_ON);
    lcd_command(0x06);
    lcd_command(0x01);
}

void lcd_clear(void)
{
    lcd_command(0x01);
}

void lcd_display(unsigned char control)
{
    lcd_command((unsigned char)(0x08 | (control & 0x07)));
}

void lcd_goto(unsigned char line, unsigned char column)
{
    lcd_command((unsigned char)(0x80 | ((line ? 0x40 : 0x00) + (column & 0x3F))));
}

void lcd_puts(const char *text)
{
    while (*text)
        lcd_data((unsigned char)*text++);
}

void lcd_put_decimal(unsigned int value, unsigned char digits)
{
    char text[6];
    unsigned char i;
    if (digits > 5)
        digits = 5;
    text[digits] = 0;
    for (i = digits; i != 0; --i) {
        text[i - 1] = (char)('0' + value % 10);
        value /= 10;
    }
    lcd_puts(text);
}

void lcd_shift_display(unsigned char right)
{
    lcd_command(right ? 0x1C : 0x18);
}

void lcd_define_char(unsigned char code, const unsigned char *rows)
{
    unsigned char row;
    lcd_command((unsigned char)(0x40 | ((code & 7) << 3)));
    for (row = 0; row < 8; ++row)
        lcd_data(rows[row]);
    lcd_command(0x80);
}
