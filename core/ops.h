#pragma once

// Shared pieces of the instruction handlers: the handler type, register-field access, operand
// extraction from the fetch buffer and the condition-code helpers.

#include "core/h83048f.h"

#include <bit>
#include <cstdint>
#include <cstring>

// A handler executes the instruction in the fetch buffer and returns its cost in states, or
// kUndefined when the encoding is not one the MPU knows (nothing is changed then).
using InstructionHandler = uint32_t (*)(H83048F& cpu);
inline constexpr uint32_t kUndefined = 0xFFFFFFFFu;

// --- Register fields: bit 3 picks the low byte (RnL) or the extended word (En). ---

// The register file is kept as eight host words; on a little-endian host RnL is byte 0 of ERn,
// RnH byte 1, Rn half-word 0 and En half-word 1, so a field is one indexed access.
static_assert(std::endian::native == std::endian::little, "register views assume little-endian");

inline unsigned ByteOffset(unsigned r) {
    return (r & 7) * 4 + ((~r >> 3) & 1);
}
inline unsigned WordOffset(unsigned r) {
    return (r & 7) * 4 + ((r >> 2) & 2);
}

inline uint8_t GetR8(const H83048F& cpu, unsigned r) {
    return reinterpret_cast<const uint8_t*>(cpu.ER)[ByteOffset(r)];
}
inline void SetR8(H83048F& cpu, unsigned r, uint8_t x) {
    reinterpret_cast<uint8_t*>(cpu.ER)[ByteOffset(r)] = x;
}
inline uint16_t GetR16(const H83048F& cpu, unsigned r) {
    uint16_t x;
    std::memcpy(&x, reinterpret_cast<const uint8_t*>(cpu.ER) + WordOffset(r), 2);
    return x;
}
inline void SetR16(H83048F& cpu, unsigned r, uint16_t x) {
    std::memcpy(reinterpret_cast<uint8_t*>(cpu.ER) + WordOffset(r), &x, 2);
}

// --- Operand widths ---

template <int Bits> struct Width;
template <> struct Width<8> {
    using T = uint8_t;
    static constexpr uint32_t mask = 0xFF, msb = 0x80, half = 0xF, size = 1;
};
template <> struct Width<16> {
    using T = uint16_t;
    static constexpr uint32_t mask = 0xFFFF, msb = 0x8000, half = 0xFFF, size = 2;
};
template <> struct Width<32> {
    using T = uint32_t;
    static constexpr uint32_t mask = 0xFFFFFFFF, msb = 0x80000000, half = 0xFFFFFFF, size = 4;
};

template <int Bits> inline uint32_t GetReg(const H83048F& cpu, unsigned r) {
    if constexpr (Bits == 8)
        return GetR8(cpu, r);
    else if constexpr (Bits == 16)
        return GetR16(cpu, r);
    else
        return cpu.ER[r & 7];
}
template <int Bits> inline void SetReg(H83048F& cpu, unsigned r, uint32_t x) {
    if constexpr (Bits == 8)
        SetR8(cpu, r, uint8_t(x));
    else if constexpr (Bits == 16)
        SetR16(cpu, r, uint16_t(x));
    else
        cpu.ER[r & 7] = x;
}
template <int Bits> inline uint32_t ReadMem(const H83048F& cpu, uint32_t address) {
    if constexpr (Bits == 8)
        return cpu.Read8(address);
    else if constexpr (Bits == 16)
        return cpu.Read16(address);
    else
        return cpu.Read32(address);
}
template <int Bits> inline void WriteMem(H83048F& cpu, uint32_t address, uint32_t x) {
    if constexpr (Bits == 8)
        cpu.Write8(address, uint8_t(x));
    else if constexpr (Bits == 16)
        cpu.Write16(address, uint16_t(x));
    else
        cpu.Write32(address, x);
}

// --- Fetch-buffer fields ---

// Big-endian fields, each read with one load.
inline uint32_t Imm16(const uint8_t* b, int i) {
    uint16_t x;
    std::memcpy(&x, b + i, 2);
    return __builtin_bswap16(x);
}
inline uint32_t Imm32(const uint8_t* b, int i) {
    uint32_t x;
    std::memcpy(&x, b + i, 4);
    return __builtin_bswap32(x);
}
inline uint32_t Imm24(const uint8_t* b, int i) {
    return Imm32(b, i - 1) & 0xFFFFFF;
}
inline uint32_t SignExtend16(uint32_t x) {
    return uint32_t(int32_t(int16_t(uint16_t(x))));
}
inline uint32_t SignExtend8(uint32_t x) {
    return uint32_t(int32_t(int8_t(uint8_t(x))));
}
inline unsigned HighNibble(uint8_t x) {
    return x >> 4;
}
inline unsigned LowNibble(uint8_t x) {
    return x & 0xF;
}
// The address register of register-indirect forms sits in bits 6-4.
inline unsigned AddressReg(uint8_t x) {
    return (x >> 4) & 7;
}

// Effective addresses.
inline uint32_t AbsoluteShort(uint32_t aa8) {
    return 0xFFFF00u | aa8;
}
inline uint32_t Absolute16(uint32_t aa16) {
    return SignExtend16(aa16) & 0xFFFFFF;
}

// --- Condition codes ---

// Instructions store each flag they set on its own (see ConditionCodes).

// N and Z from a result, V cleared; H and C keep their values.
template <int Bits> inline void SetNZV0(H83048F& cpu, uint32_t r) {
    r &= Width<Bits>::mask;
    cpu.CCR.SetNzv(r & Width<Bits>::msb, r == 0, false);
}

// d + s + carry with H, N, Z, V, C. With keepZ (ADDX) Z is only ever cleared.
template <int Bits>
inline uint32_t AddWithFlags(H83048F& cpu, uint32_t d, uint32_t s, uint32_t carry,
                             bool keepZ = false) {
    using W = Width<Bits>;
    uint64_t wide = uint64_t(d) + s + carry;
    uint32_t r = uint32_t(wide) & W::mask;
    bool h = (d & W::half) + (s & W::half) + carry > W::half;
    bool v = ((d ^ r) & (s ^ r) & W::msb) != 0;
    bool z = keepZ ? (r == 0 && cpu.CCR.Has(CcrZ)) : r == 0;
    cpu.CCR.SetHnzvc(h, r & W::msb, z, v, wide > W::mask);
    return r;
}

// d - s - borrow with H, N, Z, V, C. With keepZ (SUBX) Z is only ever cleared.
template <int Bits>
inline uint32_t SubWithFlags(H83048F& cpu, uint32_t d, uint32_t s, uint32_t borrow,
                             bool keepZ = false) {
    using W = Width<Bits>;
    uint32_t r = (d - s - borrow) & W::mask;
    bool h = (d & W::half) < (s & W::half) + borrow;
    bool c = uint64_t(d) < uint64_t(s) + borrow;
    bool v = ((d ^ s) & (d ^ r) & W::msb) != 0;
    bool z = keepZ ? (r == 0 && cpu.CCR.Has(CcrZ)) : r == 0;
    cpu.CCR.SetHnzvc(h, r & W::msb, z, v, c);
    return r;
}

// Advances PC past an instruction of `length` bytes and returns its cost.
inline uint32_t Next(H83048F& cpu, uint32_t length, uint32_t cost) {
    cpu.PC += length;
    return cost;
}

// Handlers are defined in the ops_*.h headers, in namespace h8ops, and forced inline: each
// becomes the body of its dispatch block in the run loops, with no call, and its constant cost
// folds into the block's state count.
#define H8_HANDLER [[gnu::always_inline, gnu::flatten]] inline

// The first-level handler table (decode_table.cpp), for single instructions outside the loops.
extern const InstructionHandler kDecodeTable[256];
