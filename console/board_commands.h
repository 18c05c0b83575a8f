#pragma once

#include <cstddef>
#include <cstdint>

class BoardLink;

// The commands Lumbrel sends to the board, one frame each (a long text may take several).
// Every sender returns whether the link took the whole frame; with no link, or a closed one,
// nothing is sent. Nobody waits for an answer.

bool SendClearDisplay(BoardLink* link); // H001
bool SendReturnHome(BoardLink* link);   // H002
// H003: the entry-mode-set instruction, 0x04 | 2 * increment | shift.
bool SendEntryModeSet(BoardLink* link, uint8_t instruction);
// H004: the display on/off control instruction, 0x08 | 4 * display | 2 * cursor | blink.
bool SendDisplayControl(BoardLink* link, uint8_t instruction);
// H005: the cursor or display shift instruction 0x10 | (shift & 0x0F).
bool SendShift(BoardLink* link, uint8_t shift);
// H006: the function-set instruction, 0x20 | 0x10 * DL | 0x08 * N | 0x04 * F.
bool SendFunctionSet(BoardLink* link, uint8_t instruction);
// H008: set DDRAM address 0x80 | ((64 * y + x) mod 256).
bool SendCursorPosition(BoardLink* link, int x, int y);
// H009: bytes for the LCD to display, in the board's 8-bit character set.
bool SendText(BoardLink* link, const uint8_t* bytes, size_t count);
// H011: bit 0 lights LED1, bit 1 LED2.
bool SendLeds(BoardLink* link, uint8_t leds);
// H023: asks for the switch states; the board answers C023.
bool SendSwitchRequest(BoardLink* link);

// The set-DDRAM-address instruction for column x and line y, computed modulo 256 whatever
// the values.
inline uint8_t CursorPositionInstruction(int x, int y) {
    return uint8_t(0x80 | ((unsigned(y) * 64u + unsigned(x)) & 0xFFu));
}
