#pragma once

#include <cstdint>

class H83048F;

// The integrated timer unit (ITU): five 16-bit channels counting phi, phi/2, phi/4 or phi/8,
// with compare match A and B, counter clearing on a match, and overflow. The register reactions
// below are called by the register-file dispatch before the written value is stored; `channel`
// is 0 to 4.

// Low address byte of each channel's first register (TCRn).
inline constexpr uint8_t kItuChannelBase[5] = {0x64, 0x6E, 0x78, 0x82, 0x92};

// Offsets of a channel's registers from its base.
enum : uint8_t {
    kItuTcr = 0,
    kItuTior = 1,
    kItuTier = 2,
    kItuTsr = 3,
    kItuTcnt = 4,
    kItuGra = 6,
    kItuGrb = 8,
};

// Shared registers of the unit.
inline constexpr uint8_t kItuTstr = 0x60; // bit n starts channel n
inline constexpr uint8_t kMstcr = 0x5E;   // module stop control
inline constexpr uint8_t kMstcrItuStop = 0x20;

// Status flags in TSRn and the matching enables in TIERn.
enum : uint8_t { kItuImfA = 0x01, kItuImfB = 0x02, kItuOvf = 0x04 };

// Interrupt vectors of channel n: IMIAn, IMIBn and OVIn.
constexpr uint8_t ItuVectorA(int channel) {
    return uint8_t(24 + 4 * channel);
}
constexpr uint8_t ItuVectorB(int channel) {
    return uint8_t(25 + 4 * channel);
}
constexpr uint8_t ItuVectorOverflow(int channel) {
    return uint8_t(26 + 4 * channel);
}

void ItuControlWritten(H83048F& cpu, int channel, uint8_t value);         // TCRn
void ItuIoControlWritten(H83048F& cpu, int channel, uint8_t value);       // TIORn
void ItuInterruptEnableWritten(H83048F& cpu, int channel, uint8_t value); // TIERn
void ItuStatusWritten(H83048F& cpu, int channel, uint8_t value);          // TSRn
// TSRn on the chip: a 0 clears a flag only after the program has read it as 1, and a 1 written
// changes nothing (the flags are raised by the timer alone).
void ItuChipStatusWritten(H83048F& cpu, int channel, uint32_t& value);
// The program's reads of the register block at `low` .. `low + size - 1`: the chip notes the
// TSR flags it has seen set.
void ItuRegistersRead(H83048F& cpu, uint8_t low, int size);
void ItuCounterWritten(H83048F& cpu, int channel, uint16_t value);  // TCNTn, even address
void ItuGeneralAWritten(H83048F& cpu, int channel, uint16_t value); // GRAn, even address
void ItuGeneralBWritten(H83048F& cpu, int channel, uint16_t value); // GRBn, even address

// Advances every started channel by `states` phi states: counters, compare matches, clearing,
// overflow; changed status flags are written to TSRn through the bus so that their interrupts
// are requested.
void AdvanceItu(H83048F& cpu, uint32_t states);
