// Serial interfaces: reactions not modelled yet; the registers are plain storage.

#include "peripherals/sci.h"

void SciBitRateWritten(H83048F&, int, uint8_t) {}
void SciControlWritten(H83048F&, int, uint8_t) {}
void SciTransmitDataWritten(H83048F&, int, uint8_t) {}
void SciStatusWritten(H83048F&, int, uint32_t&) {}
