#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The frames Lumbrel exchanges with the board firmware. A command body is "H", three decimal
// digits and an upper-case hexadecimal argument; an answer body is "C", three decimal digits
// and hexadecimal fields of either case. Both travel between STX and ETX.

// Command frames, ready to write: STX, the four-character code, the argument, ETX.
std::string FrameNoArgument(const char* code);               // [STX]H001[ETX]
std::string FrameOneDigit(const char* code, uint8_t value);  // value & 0x0F as one digit
std::string FrameTwoDigits(const char* code, uint8_t value); // value as two digits

// The firmware reads an H009 frame into a buffer of 256 bytes with its terminating zero, so a
// frame carries at most 123 bytes of text (8 + 2 * 123 = 254 bytes).
inline constexpr size_t kMaxTextBytesPerFrame = 123;

// H009 frames for a text: count and bytes as two hexadecimal digits each. A longer text is
// split into several frames so that every byte arrives, in order; an empty text is one frame
// with count 0.
std::vector<std::string> TextFrames(const uint8_t* bytes, size_t count);

// The last switch states the board reported: tact switches in bits 0 to 3, DIP poles in bits
// 0 to 7. Both read 0 until an answer sets them.
struct SwitchStates {
    uint8_t tact = 0;
    uint8_t dip = 0;
};

// The switch-state message's parameter: tact state in bits 8 to 11, DIP state in bits 0 to 7.
inline uint16_t SwitchStateParam(const SwitchStates& s) {
    return uint16_t((s.tact & 0x0F) << 8 | s.dip);
}

// Reads an answer body (STX and ETX excluded). C021 sets the tact state, C022 the DIP state,
// C023 both; the states are updated and the switch-state parameter returned. Any other body
// is ignored (nothing returned, states unchanged). A field cut short by the end of the body
// or by a character that is not a hexadecimal digit takes the digits before it (0 if none);
// nothing beyond `length` is read.
std::optional<uint16_t> ParseAnswer(SwitchStates& states, const uint8_t* body, size_t length);
