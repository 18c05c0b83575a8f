/* The console's command frames: STX, "H", three decimal digits, hexadecimal arguments, ETX. */
#ifndef BOARDTEST_COMMANDS_H
#define BOARDTEST_COMMANDS_H

/* Takes one received byte; a completed frame is executed at once. */
void commands_receive(unsigned char c);

/* Answers with both switch states: C023, tact state (one digit), DIP state (two digits). */
void answer_switches(unsigned char tact, unsigned char dip);
/* Reports a tact-switch change (C021) or a DIP-switch change (C022). */
void answer_tact(unsigned char tact);
void answer_dip(unsigned char dip);

#endif
