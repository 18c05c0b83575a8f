#include "commands.h"

#include "host_link.h"
#include "lib/lcd.h"
#include "lib/leds.h"
#include "lib/switches.h"

#define STX 0x02
#define ETX 0x03

/* The longest body: H009 with 123 bytes of text is 4 + 2 + 246 = 252 characters. A longer
 * body is dropped whole rather than executed cut short. */
#define BODY_MAX 252

static unsigned char body[BODY_MAX];
static unsigned int body_length;
static unsigned char in_frame;
static unsigned char overflow;

static const char hex_digits[] = "0123456789ABCDEF";

static int hex_value(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

/* The hexadecimal field of `width` digits at `at`; -1 when the body is too short or a
 * character is not a digit. */
static int hex_field(unsigned int at, unsigned char width) {
    int value = 0;
    unsigned char i;
    if (at + width > body_length) return -1;
    for (i = 0; i < width; ++i) {
        int digit = hex_value(body[at + i]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

/* H009: a count, then that many bytes, each as two digits. */
static void show_text(void) {
    int count = hex_field(4, 2);
    unsigned int i;
    if (count < 0) return;
    for (i = 0; i < (unsigned int)count; ++i) {
        int byte = hex_field(6 + 2 * i, 2);
        if (byte < 0) return;
        lcd_data((unsigned char)byte);
    }
}

/* Each command executes the LCD instruction its number names; the argument supplies only that
 * instruction's own bits. */
static void execute(void) {
    unsigned int number;
    int argument;
    if (body_length < 4 || body[0] != 'H') return;
    if (body[1] < '0' || body[1] > '9' || body[2] < '0' || body[2] > '9' || body[3] < '0' ||
        body[3] > '9')
        return;
    number = (unsigned int)((body[1] - '0') * 100 + (body[2] - '0') * 10 + (body[3] - '0'));
    switch (number) {
    case 1: lcd_command(0x01); break;
    case 2: lcd_command(0x02); break;
    case 3: /* entry mode set: I/D, S */
        if ((argument = hex_field(4, 1)) >= 0)
            lcd_command((unsigned char)(0x04 | (argument & 0x03)));
        break;
    case 4: /* display on/off control: D, C, B */
        if ((argument = hex_field(4, 1)) >= 0)
            lcd_command((unsigned char)(0x08 | (argument & 0x07)));
        break;
    case 5: /* cursor or display shift: S/C, R/L */
        if ((argument = hex_field(4, 2)) >= 0)
            lcd_command((unsigned char)(0x10 | (argument & 0x0F)));
        break;
    case 6: /* function set: DL, N, F */
        if ((argument = hex_field(4, 2)) >= 0)
            lcd_command((unsigned char)(0x20 | (argument & 0x1C)));
        break;
    case 8: /* set DDRAM address */
        if ((argument = hex_field(4, 2)) >= 0) lcd_command((unsigned char)(0x80 | argument));
        break;
    case 9: show_text(); break;
    case 11: /* bit 0 LED 1, bit 1 LED 2 */
        if ((argument = hex_field(4, 1)) >= 0) leds_write((unsigned char)(argument & 0x03));
        break;
    case 23: answer_switches(tact_switches(), dip_switch()); break;
    default: break;
    }
}

void commands_receive(unsigned char c) {
    if (c == STX) {
        in_frame = 1;
        overflow = 0;
        body_length = 0;
    } else if (!in_frame) {
        /* bytes outside a frame mean nothing */
    } else if (c == ETX) {
        in_frame = 0;
        if (!overflow) execute();
    } else if (body_length < BODY_MAX) {
        body[body_length++] = c;
    } else {
        overflow = 1;
    }
}

static void send_answer(const char* code, unsigned char value, unsigned char digits,
                        unsigned char dip, unsigned char dip_digits) {
    unsigned char frame[10];
    unsigned char n = 0;
    frame[n++] = STX;
    while (*code)
        frame[n++] = (unsigned char)*code++;
    if (digits == 2) frame[n++] = (unsigned char)hex_digits[value >> 4];
    frame[n++] = (unsigned char)hex_digits[value & 0x0F];
    if (dip_digits) {
        frame[n++] = (unsigned char)hex_digits[dip >> 4];
        frame[n++] = (unsigned char)hex_digits[dip & 0x0F];
    }
    frame[n++] = ETX;
    host_link_write(frame, n);
}

void answer_switches(unsigned char tact, unsigned char dip) {
    send_answer("C023", (unsigned char)(tact & 0x0F), 1, dip, 2);
}

void answer_tact(unsigned char tact) {
    send_answer("C021", (unsigned char)(tact & 0x0F), 1, 0, 0);
}

void answer_dip(unsigned char dip) {
    send_answer("C022", dip, 2, 0, 0);
}
