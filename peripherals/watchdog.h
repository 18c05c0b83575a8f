#pragma once

#include <cstdint>

class H83048F;

// The watchdog timer: TCSR at low byte H'A8, its counter TCNT at H'A9.
// Returns the byte to store in TCSR: the written one, or TCSR's reset value when the write
// raised an overflow in watchdog-timer mode and so reset the MPU.
uint8_t WatchdogControlWritten(H83048F& cpu, uint8_t value);
void WatchdogCounterWritten(H83048F& cpu, uint8_t value);
void AdvanceWatchdog(H83048F& cpu, uint32_t states);

// Firmware writes TCSR and TCNT as one word at H'A8 whose high byte is a password: H'A5 for
// TCSR, H'5A for TCNT. Returns the word the bus stores there so that only the addressed
// register changes; any other word is stored as written.
uint32_t WatchdogPasswordWrite(H83048F& cpu, uint32_t word);
