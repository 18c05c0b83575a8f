// Integrated timer unit: reactions not modelled yet; the registers are plain storage.

#include "peripherals/itu.h"

void ItuControlWritten(H83048F&, int, uint8_t) {}
void ItuIoControlWritten(H83048F&, int, uint8_t) {}
void ItuInterruptEnableWritten(H83048F&, int, uint8_t) {}
void ItuStatusWritten(H83048F&, int, uint8_t) {}
void ItuCounterWritten(H83048F&, int, uint16_t) {}
void ItuGeneralAWritten(H83048F&, int, uint16_t) {}
void ItuGeneralBWritten(H83048F&, int, uint16_t) {}
void AdvanceItu(H83048F&, uint32_t) {}
