#pragma once

#include <cstdint>

class H83048F;

// Register reactions of the integrated timer unit's five channels, and its share of the
// elapsed-time hand-off.
void ItuControlWritten(H83048F& cpu, int channel, uint8_t value);         // TCRn
void ItuIoControlWritten(H83048F& cpu, int channel, uint8_t value);       // TIORn
void ItuInterruptEnableWritten(H83048F& cpu, int channel, uint8_t value); // TIERn
void ItuStatusWritten(H83048F& cpu, int channel, uint8_t value);          // TSRn
void ItuCounterWritten(H83048F& cpu, int channel, uint16_t value);        // TCNTn
void ItuGeneralAWritten(H83048F& cpu, int channel, uint16_t value);       // GRAn
void ItuGeneralBWritten(H83048F& cpu, int channel, uint16_t value);       // GRBn
void AdvanceItu(H83048F& cpu, uint32_t states);
