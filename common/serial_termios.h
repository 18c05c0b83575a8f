#pragma once

#include "common/serial_device.h"

#include <string>
#include <termios.h>

// Turns terminal attributes into a raw line with the given frame format: no echo, no line
// editing, no character translation, no flow control, modem status ignored. Returns false when
// the bit rate has no classic speed constant; the attributes then carry 38400 and the caller
// sets the real rate through the termios2 interface.
bool SetRawFrameFormat(termios& t, const SerialFormat& format);

// The parts of a frame format that a driver may be unable to produce. It keeps such a part at
// a setting of its own and says so only through the attributes it leaves.
enum : uint8_t { FormatDataBits = 1, FormatParity = 2, FormatStopBits = 4 };

// The data bits, parity and stop bits that terminal attributes carry (the bit rate is left at
// its default).
SerialFormat FrameFormatOf(const termios& t);

// The parts of `format` that the attributes `held`, read back from a device, do not carry.
uint8_t RefusedFormatParts(const termios& held, const SerialFormat& format);

// Copies the frame bits (data bits, parity, stop bits) of `held` into `t`; false when they were
// the same already.
bool TakeFrameBits(termios& t, const termios& held);

// Names the given parts of `format`, for example "7 data bits, even parity".
std::string FormatPartsText(const SerialFormat& format, uint8_t parts);
