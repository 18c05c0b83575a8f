#pragma once

#include <cstdint>

class H83048F;

// Register reactions of the serial communication interfaces SCI0 and SCI1, modelled at the
// level of bytes: the transmitter is always ready (clearing TDRE sends TDR to the host port at
// once and sets TDRE again) and the receiver takes the next received byte into RDR whenever
// RDRF is clear, so no byte is lost and no overrun occurs.
void SciBitRateWritten(H83048F& cpu, int channel, uint8_t value);      // BRRn
void SciControlWritten(H83048F& cpu, int channel, uint8_t value);      // SCRn
void SciTransmitDataWritten(H83048F& cpu, int channel, uint8_t value); // TDRn
void SciStatusWritten(H83048F& cpu, int channel, uint32_t& value);     // SSRn, may alter it

// Moves the oldest received byte into RDR if RDRF is clear (RXI with RIE set). Called by the
// channel's reader thread with the core lock held, after bytes have been queued.
void LoadReceivedByte(H83048F& cpu, int channel);

// Low address bytes of a channel's registers and the bits the model uses.
inline constexpr uint8_t SciSmr(int channel) {
    return uint8_t(0xB0 + 8 * channel);
}
inline constexpr uint8_t SciBrr(int channel) {
    return uint8_t(0xB1 + 8 * channel);
}
inline constexpr uint8_t SciScr(int channel) {
    return uint8_t(0xB2 + 8 * channel);
}
inline constexpr uint8_t SciTdr(int channel) {
    return uint8_t(0xB3 + 8 * channel);
}
inline constexpr uint8_t SciSsr(int channel) {
    return uint8_t(0xB4 + 8 * channel);
}
inline constexpr uint8_t SciRdr(int channel) {
    return uint8_t(0xB5 + 8 * channel);
}
inline constexpr uint8_t SciRxiVector(int channel) {
    return uint8_t(53 + 4 * channel);
}
inline constexpr uint8_t SciTxiVector(int channel) {
    return uint8_t(54 + 4 * channel);
}

enum : uint8_t {
    ScrTie = 0x80,
    ScrRie = 0x40,
    SsrTdre = 0x80,
    SsrRdrf = 0x40,
};
