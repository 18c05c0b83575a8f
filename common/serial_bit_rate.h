#pragma once

#include <cstdint>

// Linux lets a serial port run at any bit rate through the termios2 interface, which the
// classic termios speed constants cannot express (31250 bit/s, the MIDI rate, for one). These
// live in their own file because the kernel's termios2 header clashes with <termios.h>.

// Sets both directions of the open terminal `fd` to `bitRate`. False when the driver refuses.
bool SetArbitraryBitRate(int fd, uint32_t bitRate);

// The output bit rate the terminal `fd` is set to, or 0 when it cannot be read.
uint32_t CurrentBitRate(int fd);
