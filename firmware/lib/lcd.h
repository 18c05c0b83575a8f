/* SC1602 character LCD on port 3: P3.5 = E, P3.4 = RS, P3.3..P3.0 = DB7..DB4 (4-bit bus, write
 * only, so the driver waits out each instruction instead of reading the busy flag). */
#ifndef LCD_H
#define LCD_H

/* Function-set bytes for lcd_init. */
#define LCD_TWO_LINES 0x28
#define LCD_ONE_LINE 0x20
#define LCD_ONE_LINE_5X10 0x24

/* Display on/off control bits. */
#define LCD_DISPLAY_ON 0x04
#define LCD_CURSOR_ON 0x02
#define LCD_BLINK_ON 0x01

/* Initialises the interface (nibbles 3, 3, 3, 2), then function set, display on without cursor,
 * increment without shift, clear. */
void lcd_init(unsigned char function_set);
void lcd_command(unsigned char command);
void lcd_data(unsigned char data);
void lcd_clear(void);
void lcd_display(unsigned char control); /* LCD_DISPLAY_ON | LCD_CURSOR_ON | LCD_BLINK_ON */
void lcd_goto(unsigned char line, unsigned char column);
void lcd_puts(const char *text);
/* Writes `digits` decimal digits of value, with leading zeros. */
void lcd_put_decimal(unsigned int value, unsigned char digits);
/* The display window moves one position: right (content moves right) or left. */
void lcd_shift_display(unsigned char right);
/* Defines user character `code` (0..7) from eight rows, bits 4..0 per row; the DDRAM address is
 * set back to the start of line 1 afterwards. */
void lcd_define_char(unsigned char code, const unsigned char *rows);

#endif
