// One-bit shifts and rotates of byte, word and long registers. b1's high nibble picks the width
// (0, 1, 3 or 8, 9, B) and which of the two operations of the first byte.

#pragma once

#include "core/ops.h"

namespace h8ops {

enum class Shift { Shll, Shal, Shlr, Shar, Rotxl, Rotl, Rotxr, Rotr };

template <int Bits, Shift S> void ShiftReg(H83048F& cpu, unsigned r) {
    using W = Width<Bits>;
    uint32_t d = GetReg<Bits>(cpu, r);
    bool msb = d & W::msb, lsb = d & 1, carry = cpu.CCR.Has(CcrC);
    uint32_t res = 0;
    bool c = false, v = false;
    switch (S) {
    case Shift::Shll:
        res = d << 1;
        c = msb;
        break;
    case Shift::Shal:
        res = d << 1;
        c = msb;
        v = msb != bool(d & (W::msb >> 1));
        break;
    case Shift::Shlr:
        res = d >> 1;
        c = lsb;
        break;
    case Shift::Shar:
        res = (d >> 1) | (d & W::msb);
        c = lsb;
        break;
    case Shift::Rotxl:
        res = (d << 1) | uint32_t(carry);
        c = msb;
        break;
    case Shift::Rotl:
        res = (d << 1) | uint32_t(msb);
        c = msb;
        break;
    case Shift::Rotxr:
        res = (d >> 1) | (carry ? W::msb : 0);
        c = lsb;
        break;
    case Shift::Rotr:
        res = (d >> 1) | (lsb ? W::msb : 0);
        c = lsb;
        break;
    }
    res &= W::mask;
    SetReg<Bits>(cpu, r, res);
    cpu.CCR.SetNzv(res & W::msb, res == 0, v);
    cpu.CCR.SetFlag(CcrC, c);
}

template <Shift First, Shift Second> uint32_t ShiftGroup(H83048F& cpu) {
    unsigned r = LowNibble(cpu.Fetch[1]);
    switch (HighNibble(cpu.Fetch[1])) {
    case 0x0: ShiftReg<8, First>(cpu, r); break;
    case 0x1: ShiftReg<16, First>(cpu, r); break;
    case 0x3: ShiftReg<32, First>(cpu, r); break;
    case 0x8: ShiftReg<8, Second>(cpu, r); break;
    case 0x9: ShiftReg<16, Second>(cpu, r); break;
    case 0xB: ShiftReg<32, Second>(cpu, r); break;
    default: return kUndefined;
    }
    return Next(cpu, 2, 1);
}

H8_HANDLER uint32_t OpShift10(H83048F& cpu) {
    return ShiftGroup<Shift::Shll, Shift::Shal>(cpu);
}
H8_HANDLER uint32_t OpShift11(H83048F& cpu) {
    return ShiftGroup<Shift::Shlr, Shift::Shar>(cpu);
}
H8_HANDLER uint32_t OpRotate12(H83048F& cpu) {
    return ShiftGroup<Shift::Rotxl, Shift::Rotl>(cpu);
}
H8_HANDLER uint32_t OpRotate13(H83048F& cpu) {
    return ShiftGroup<Shift::Rotxr, Shift::Rotr>(cpu);
}

} // namespace h8ops
