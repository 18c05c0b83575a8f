#pragma once

#include <cstdint>

class H83048F;

// Writes the reset values of the on-chip register block for the MCU mode, at the register
// addresses of the current address map.
void ResetIoRegisters(H83048F& cpu, int mode);

// The bus's write hook into the register block: called once per write at or above the I/O
// region start, before the bytes are stored, with the access size in bytes (1, 2 or 4). A
// reaction may change the value.
void DispatchIoWrite(H83048F& cpu, uint8_t lowByte, uint32_t& value, int size = 1);

// Hands elapsed phi states to the timer unit, then to the watchdog and, in the chip-exact
// behaviour, to the A/D converter.
void AdvanceTimers(H83048F& cpu, uint32_t states);
