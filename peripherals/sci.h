#pragma once

#include <cstdint>

class H83048F;

// Register reactions of the serial communication interfaces SCI0 and SCI1.
void SciBitRateWritten(H83048F& cpu, int channel, uint8_t value);      // BRRn
void SciControlWritten(H83048F& cpu, int channel, uint8_t value);      // SCRn
void SciTransmitDataWritten(H83048F& cpu, int channel, uint8_t value); // TDRn
void SciStatusWritten(H83048F& cpu, int channel, uint32_t& value);     // SSRn
