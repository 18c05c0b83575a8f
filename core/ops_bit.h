// Bit manipulation on a byte register or a byte in memory. Memory forms that change a bit read
// the byte, change the bit and always write the whole byte back, so a register reaction sees
// the full byte even when the bit already had its value.

#pragma once

#include "core/ops.h"

namespace h8ops {

// The operation selected by the opcode byte (60-63, 67, 70-77 and the same values as b2 of the
// memory forms) and, for 67 and 74-77, bit 7 of the operand byte.
enum class BitOp { Set, Not, Clr, Tst, Or, Ior, Xor, Ixor, And, Iand, Ld, Ild, St, Ist, None };

inline BitOp Decode(uint8_t opcode, uint8_t operand) {
    bool inverted = operand & 0x80;
    switch (opcode) {
    case 0x60:
    case 0x70: return BitOp::Set;
    case 0x61:
    case 0x71: return BitOp::Not;
    case 0x62:
    case 0x72: return BitOp::Clr;
    case 0x63:
    case 0x73: return BitOp::Tst;
    case 0x67: return inverted ? BitOp::Ist : BitOp::St;
    case 0x74: return inverted ? BitOp::Ior : BitOp::Or;
    case 0x75: return inverted ? BitOp::Ixor : BitOp::Xor;
    case 0x76: return inverted ? BitOp::Iand : BitOp::And;
    case 0x77: return inverted ? BitOp::Ild : BitOp::Ld;
    default: return BitOp::None;
    }
}

inline bool Writes(BitOp op) {
    return op == BitOp::Set || op == BitOp::Not || op == BitOp::Clr || op == BitOp::St ||
           op == BitOp::Ist;
}

// Applies op to bit n of byte; returns the new byte and updates C or Z.
inline uint8_t Apply(H83048F& cpu, BitOp op, uint8_t byte, unsigned n) {
    uint8_t mask = uint8_t(1u << (n & 7));
    bool bit = byte & mask, c = cpu.CCR.Has(CcrC);
    auto setC = [&](bool v) { cpu.CCR.SetFlag(CcrC, v); };
    switch (op) {
    case BitOp::Set: return byte | mask;
    case BitOp::Clr: return byte & ~mask;
    case BitOp::Not: return byte ^ mask;
    case BitOp::St: return c ? byte | mask : byte & ~mask;
    case BitOp::Ist: return c ? byte & ~mask : byte | mask;
    case BitOp::Tst: cpu.CCR.SetFlag(CcrZ, !bit); break;
    case BitOp::Ld: setC(bit); break;
    case BitOp::Ild: setC(!bit); break;
    case BitOp::And: setC(c && bit); break;
    case BitOp::Iand: setC(c && !bit); break;
    case BitOp::Or: setC(c || bit); break;
    case BitOp::Ior: setC(c || !bit); break;
    case BitOp::Xor: setC(c != bit); break;
    case BitOp::Ixor: setC(c == bit); break;
    case BitOp::None: break;
    }
    return byte;
}

// Register operand: the byte register in the low nibble of b1.
inline uint32_t OnRegister(H83048F& cpu, BitOp op, unsigned n) {
    unsigned r = LowNibble(cpu.Fetch[1]);
    uint8_t result = Apply(cpu, op, GetR8(cpu, r), n);
    if (Writes(op)) SetR8(cpu, r, result);
    return Next(cpu, 2, 1);
}

// Memory operand: b2 is the operation, b3 the bit number (bits 6-4, or a register in the high
// nibble for the 60-63 forms). `allowed` tells which b2 values the group accepts.
inline uint32_t OnMemory(H83048F& cpu, uint32_t address, bool (*allowed)(uint8_t)) {
    const uint8_t* b = cpu.Fetch;
    if (!allowed(b[2])) return kUndefined;
    BitOp op = Decode(b[2], b[3]);
    unsigned n = b[2] < 0x70 && b[2] != 0x67 ? GetR8(cpu, HighNibble(b[3])) : AddressReg(b[3]);
    uint8_t byte = cpu.Read8(address);
    uint8_t result = Apply(cpu, op, byte, n);
    if (!Writes(op)) return Next(cpu, 4, 4);
    cpu.Write8(address, result);
    return Next(cpu, 4, 6);
}

inline bool
TestGroup(uint8_t b2) { // 7C: BTST Rn, BTST #, BOR/BIOR, BXOR/BIXOR, BAND/BIAND, BLD/BILD
    return b2 == 0x63 || (b2 >= 0x73 && b2 <= 0x77);
}
inline bool ChangeGroup(uint8_t b2) { // 7D: BSET, BNOT, BCLR Rn; BST/BIST; BSET, BNOT, BCLR #
    return (b2 >= 0x60 && b2 <= 0x62) || b2 == 0x67 || (b2 >= 0x70 && b2 <= 0x72);
}
inline bool EitherGroup(uint8_t b2) {
    return TestGroup(b2) || ChangeGroup(b2);
}

// @ERd forms: b1 is the register in bits 6-4 with bit 7 and the low nibble clear.
inline uint32_t OnRegisterIndirect(H83048F& cpu, bool (*allowed)(uint8_t)) {
    uint8_t b1 = cpu.Fetch[1];
    if (b1 & 0x8F) return kUndefined;
    return OnMemory(cpu, cpu.ER[AddressReg(b1)] & 0xFFFFFF, allowed);
}

// 60-63: BSET, BNOT, BCLR, BTST Rn,Rd; the bit number is the register's value AND 7.
H8_HANDLER uint32_t OpBitReg_Rn(H83048F& cpu) {
    return OnRegister(cpu, Decode(cpu.Fetch[0], 0), GetR8(cpu, HighNibble(cpu.Fetch[1])));
}

// 67: BST / BIST #xx:3,Rd.
H8_HANDLER uint32_t OpBitReg_StoreImm(H83048F& cpu) {
    return OnRegister(cpu, Decode(0x67, cpu.Fetch[1]), AddressReg(cpu.Fetch[1]));
}

// 70-73: BSET, BNOT, BCLR, BTST #xx:3,Rd; bit 7 of b1 is ignored.
H8_HANDLER uint32_t OpBitReg_Imm(H83048F& cpu) {
    return OnRegister(cpu, Decode(cpu.Fetch[0], 0), AddressReg(cpu.Fetch[1]));
}

// 74-77: BOR/BIOR, BXOR/BIXOR, BAND/BIAND, BLD/BILD #xx:3,Rd.
H8_HANDLER uint32_t OpBitReg_Logic(H83048F& cpu) {
    return OnRegister(cpu, Decode(cpu.Fetch[0], cpu.Fetch[1]), AddressReg(cpu.Fetch[1]));
}

H8_HANDLER uint32_t OpBitMem_7C(H83048F& cpu) {
    return OnRegisterIndirect(cpu, TestGroup);
}
H8_HANDLER uint32_t OpBitMem_7D(H83048F& cpu) {
    return OnRegisterIndirect(cpu, ChangeGroup);
}
H8_HANDLER uint32_t OpBitMem_7E(H83048F& cpu) {
    return OnMemory(cpu, AbsoluteShort(cpu.Fetch[1]), EitherGroup);
}
H8_HANDLER uint32_t OpBitMem_7F(H83048F& cpu) {
    return OnMemory(cpu, AbsoluteShort(cpu.Fetch[1]), ChangeGroup);
}

} // namespace h8ops
