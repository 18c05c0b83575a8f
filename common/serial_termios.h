#pragma once

#include "common/serial_device.h"

#include <termios.h>

// Turns terminal attributes into a raw line with the given frame format: no echo, no line
// editing, no character translation, no flow control, modem status ignored. Returns false when
// the bit rate has no classic speed constant; the attributes then carry 38400 and the caller
// sets the real rate through the termios2 interface.
bool SetRawFrameFormat(termios& t, const SerialFormat& format);
