#pragma once

#include <cstdint>

class H83048F;

// Register reactions of the serial communication interfaces SCI0 and SCI1, modelled at the
// level of bytes: the transmitter is always ready (clearing TDRE sends TDR to the host port at
// once and sets TDRE again) and the receiver takes the next received byte into RDR whenever
// RDR is free, so no byte is lost and no overrun occurs. RDR is free once RDRF is clear and the
// program can have read the byte in it: after it has read RDR, or three timer advances after it
// cleared RDRF without reading (firmware that clears RDRF first and then reads RDR works on the
// chip, where the next byte needs a frame time). The byte then lands at the checkpoint after
// the instruction, never inside the write that clears RDRF.
void SciBitRateWritten(H83048F& cpu, int channel, uint8_t value);      // BRRn
void SciControlWritten(H83048F& cpu, int channel, uint8_t value);      // SCRn
void SciTransmitDataWritten(H83048F& cpu, int channel, uint8_t value); // TDRn
void SciStatusWritten(H83048F& cpu, int channel, uint32_t& value);     // SSRn, may alter it

// Moves the oldest received byte into RDR if RDR is free (RXI with RIE set). Called by the
// channel's reader thread with the core lock held, after bytes have been queued.
void LoadReceivedByte(H83048F& cpu, int channel);

// The program's reads of the register block at `low` .. `low + size - 1`: the serial channels
// note which SSR flags it has seen set and whether it has taken the byte in RDR.
void SciRegistersRead(H83048F& cpu, uint8_t low, int size);
// At the checkpoint after an instruction that freed RDR: lands the next waiting bytes.
void LandReceivedBytes(H83048F& cpu);
// A timer advance: counts down the wait of a byte whose predecessor the program did not read.
void AdvanceSciHolds(H83048F& cpu);
// Sets SSR flags as the channel's hardware does: a flag that rises must be read as 1 again
// before a 0 written to it clears it.
void RaiseStatusFlags(H83048F& cpu, int channel, uint8_t flags);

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
    SsrOrer = 0x20,
    SsrFer = 0x10,
    SsrPer = 0x08,
    // The flags a program clears by writing 0; TEND and MPB only the SCI changes.
    SsrClearable = 0xF8,
    SsrErrors = SsrOrer | SsrFer | SsrPer,
};
