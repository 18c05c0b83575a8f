// Adders, subtracters, compare, increment and decrement, negation and extension, decimal adjust,
// multiply and divide.

#pragma once

#include "core/ops.h"

namespace h8ops {

template <int Bits> void Add(H83048F& cpu, unsigned rd, uint32_t s) {
    SetReg<Bits>(cpu, rd, AddWithFlags<Bits>(cpu, GetReg<Bits>(cpu, rd), s, 0));
}
template <int Bits> void Sub(H83048F& cpu, unsigned rd, uint32_t s) {
    SetReg<Bits>(cpu, rd, SubWithFlags<Bits>(cpu, GetReg<Bits>(cpu, rd), s, 0));
}
template <int Bits> void Cmp(H83048F& cpu, unsigned rd, uint32_t s) {
    SubWithFlags<Bits>(cpu, GetReg<Bits>(cpu, rd), s, 0);
}
inline void Addx(H83048F& cpu, unsigned rd, uint32_t s) {
    SetR8(cpu, rd, uint8_t(AddWithFlags<8>(cpu, GetR8(cpu, rd), s, cpu.CCR.Has(CcrC), true)));
}
inline void Subx(H83048F& cpu, unsigned rd, uint32_t s) {
    SetR8(cpu, rd, uint8_t(SubWithFlags<8>(cpu, GetR8(cpu, rd), s, cpu.CCR.Has(CcrC), true)));
}

// INC and DEC: N, Z and V only; V marks signed overflow.
template <int Bits> void Inc(H83048F& cpu, unsigned rd, uint32_t n) {
    using W = Width<Bits>;
    uint32_t d = GetReg<Bits>(cpu, rd), r = (d + n) & W::mask;
    SetReg<Bits>(cpu, rd, r);
    cpu.CCR.SetNzv(r & W::msb, r == 0, ~d & r & W::msb);
}
template <int Bits> void Dec(H83048F& cpu, unsigned rd, uint32_t n) {
    using W = Width<Bits>;
    uint32_t d = GetReg<Bits>(cpu, rd), r = (d - n) & W::mask;
    SetReg<Bits>(cpu, rd, r);
    cpu.CCR.SetNzv(r & W::msb, r == 0, d & ~r & W::msb);
}

template <int Bits> void Neg(H83048F& cpu, unsigned rd) {
    SetReg<Bits>(cpu, rd, SubWithFlags<Bits>(cpu, 0, GetReg<Bits>(cpu, rd), 0));
}

// Two-register forms: source in the high nibble, destination in the low nibble of b1.
inline unsigned Src(const H83048F& cpu) {
    return HighNibble(cpu.Fetch[1]);
}
inline unsigned Dst(const H83048F& cpu) {
    return LowNibble(cpu.Fetch[1]);
}

// ADDS/INC (0B) and SUBS/DEC (1B) share their b1 layout: the high nibble picks the form.
template <bool Add> uint32_t AddsIncOrSubsDec(H83048F& cpu) {
    unsigned r = Dst(cpu);
    auto adjust = [&](uint32_t n) { cpu.ER[r & 7] += Add ? n : uint32_t(0) - n; };
    switch (HighNibble(cpu.Fetch[1])) {
    case 0x0: adjust(1); break;
    case 0x8: adjust(2); break;
    case 0x9: adjust(4); break;
    case 0x5: Add ? Inc<16>(cpu, r, 1) : Dec<16>(cpu, r, 1); break;
    case 0xD: Add ? Inc<16>(cpu, r, 2) : Dec<16>(cpu, r, 2); break;
    case 0x7: Add ? Inc<32>(cpu, r, 1) : Dec<32>(cpu, r, 1); break;
    case 0xF: Add ? Inc<32>(cpu, r, 2) : Dec<32>(cpu, r, 2); break;
    default: return kUndefined;
    }
    return Next(cpu, 2, 1);
}

// Decimal adjust after a BCD addition: the correction comes from C, H and the two nibbles.
inline void DecimalAdjustAdd(H83048F& cpu, unsigned rd) {
    uint32_t d = GetR8(cpu, rd), hi = d >> 4, lo = d & 0xF;
    bool c = cpu.CCR.Has(CcrC), h = cpu.CCR.Has(CcrH);
    uint32_t correction = 0;
    if (h || lo > 9) correction |= 0x06;
    if (c || hi > 9 || (hi >= 9 && lo > 9)) {
        correction |= 0x60;
        c = true;
    }
    uint32_t r = (d + correction) & 0xFF;
    SetR8(cpu, rd, uint8_t(r));
    cpu.CCR.SetNz(r & 0x80, r == 0);
    cpu.CCR.SetFlag(CcrC, c);
}

// Decimal adjust after a BCD subtraction: H and C say which nibbles borrowed.
inline void DecimalAdjustSub(H83048F& cpu, unsigned rd) {
    uint32_t d = GetR8(cpu, rd);
    bool c = cpu.CCR.Has(CcrC), h = cpu.CCR.Has(CcrH);
    uint32_t correction = (h ? 0x06 : 0) | (c ? 0x60 : 0);
    uint32_t r = (d - correction) & 0xFF;
    SetR8(cpu, rd, uint8_t(r));
    cpu.CCR.SetNz(r & 0x80, r == 0);
    cpu.CCR.SetFlag(CcrC, c);
}

// Sign extension of a value of the given width.
template <int Bits> int64_t Signed(uint32_t x) {
    return int64_t(int32_t(x << (32 - Bits)) >> (32 - Bits));
}

// Unsigned and signed divide of a register of twice the divisor's width: quotient to the low
// half, remainder to the high half. A zero divisor gives quotient 0 and the dividend's low half
// as remainder; quotients that do not fit keep their low bits. Nothing traps the host.
template <int Bits, bool IsSigned> void Divide(H83048F& cpu, unsigned rs, unsigned rd) {
    using W = Width<Bits>;
    constexpr int Wide = Bits * 2;
    uint32_t divisor = GetReg<Bits>(cpu, rs), dividend = GetReg<Wide>(cpu, rd);
    uint32_t quotient = 0, remainder = dividend & W::mask;
    if (divisor != 0) {
        if (IsSigned) {
            int64_t n = Signed<Wide>(dividend), m = Signed<Bits>(divisor);
            quotient = uint32_t(n / m);
            remainder = uint32_t(n % m);
        } else {
            quotient = dividend / divisor;
            remainder = dividend % divisor;
        }
    }
    quotient &= W::mask;
    SetReg<Wide>(cpu, rd, (remainder & W::mask) << Bits | quotient);
    bool n = (IsSigned ? quotient : divisor) & W::msb;
    cpu.CCR.SetNz(n, divisor == 0);
}

// The #xx:16 (79) and #xx:32 (7A) groups: b1 high nibble MOV, ADD, CMP, SUB, OR, XOR, AND.
template <int Bits>
inline uint32_t ImmediateGroup(H83048F& cpu, uint32_t imm, uint32_t length, uint32_t cost) {
    using W = Width<Bits>;
    unsigned r = Dst(cpu);
    uint32_t d = GetReg<Bits>(cpu, r);
    switch (HighNibble(cpu.Fetch[1])) {
    case 0:
        SetReg<Bits>(cpu, r, imm);
        SetNZV0<Bits>(cpu, imm);
        break;
    case 1: Add<Bits>(cpu, r, imm); break;
    case 2: Cmp<Bits>(cpu, r, imm); break;
    case 3: Sub<Bits>(cpu, r, imm); break;
    case 4:
        SetReg<Bits>(cpu, r, d | imm);
        SetNZV0<Bits>(cpu, (d | imm) & W::mask);
        break;
    case 5:
        SetReg<Bits>(cpu, r, d ^ imm);
        SetNZV0<Bits>(cpu, (d ^ imm) & W::mask);
        break;
    case 6:
        SetReg<Bits>(cpu, r, d & imm);
        SetNZV0<Bits>(cpu, d & imm);
        break;
    default: return kUndefined;
    }
    return Next(cpu, length, cost);
}

H8_HANDLER uint32_t OpAddB_RR(H83048F& cpu) {
    Add<8>(cpu, Dst(cpu), GetR8(cpu, Src(cpu)));
    return Next(cpu, 2, 1);
}
H8_HANDLER uint32_t OpAddW_RR(H83048F& cpu) {
    Add<16>(cpu, Dst(cpu), GetR16(cpu, Src(cpu)));
    return Next(cpu, 2, 2);
}

// 0A: INC.B Rd (high nibble 0) or ADD.L ERs,ERd (high nibble 8-F).
H8_HANDLER uint32_t OpIncB_AddL(H83048F& cpu) {
    unsigned hi = HighNibble(cpu.Fetch[1]);
    if (hi == 0)
        Inc<8>(cpu, Dst(cpu), 1);
    else if (hi >= 8)
        Add<32>(cpu, Dst(cpu), cpu.ER[hi & 7]);
    else
        return kUndefined;
    return Next(cpu, 2, 1);
}

H8_HANDLER uint32_t OpAddsInc(H83048F& cpu) {
    return AddsIncOrSubsDec<true>(cpu);
}
H8_HANDLER uint32_t OpSubsDec(H83048F& cpu) {
    return AddsIncOrSubsDec<false>(cpu);
}

H8_HANDLER uint32_t OpAddx_RR(H83048F& cpu) {
    Addx(cpu, Dst(cpu), GetR8(cpu, Src(cpu)));
    return Next(cpu, 2, 1);
}

// 0F: DAA Rd (high nibble 0) or MOV.L ERs,ERd (high nibble 8-F).
H8_HANDLER uint32_t OpDaa_MovL(H83048F& cpu) {
    unsigned hi = HighNibble(cpu.Fetch[1]);
    if (hi == 0) {
        DecimalAdjustAdd(cpu, Dst(cpu));
    } else if (hi >= 8) {
        uint32_t v = cpu.ER[hi & 7];
        cpu.ER[Dst(cpu) & 7] = v;
        SetNZV0<32>(cpu, v);
    } else {
        return kUndefined;
    }
    return Next(cpu, 2, 1);
}

H8_HANDLER uint32_t OpSubB_RR(H83048F& cpu) {
    Sub<8>(cpu, Dst(cpu), GetR8(cpu, Src(cpu)));
    return Next(cpu, 2, 1);
}
H8_HANDLER uint32_t OpSubW_RR(H83048F& cpu) {
    Sub<16>(cpu, Dst(cpu), GetR16(cpu, Src(cpu)));
    return Next(cpu, 2, 1);
}

// 1A: DEC.B Rd or SUB.L ERs,ERd.
H8_HANDLER uint32_t OpDecB_SubL(H83048F& cpu) {
    unsigned hi = HighNibble(cpu.Fetch[1]);
    if (hi == 0)
        Dec<8>(cpu, Dst(cpu), 1);
    else if (hi >= 8)
        Sub<32>(cpu, Dst(cpu), cpu.ER[hi & 7]);
    else
        return kUndefined;
    return Next(cpu, 2, 1);
}

H8_HANDLER uint32_t OpCmpB_RR(H83048F& cpu) {
    Cmp<8>(cpu, Dst(cpu), GetR8(cpu, Src(cpu)));
    return Next(cpu, 2, 1);
}
H8_HANDLER uint32_t OpCmpW_RR(H83048F& cpu) {
    Cmp<16>(cpu, Dst(cpu), GetR16(cpu, Src(cpu)));
    return Next(cpu, 2, 1);
}
H8_HANDLER uint32_t OpSubx_RR(H83048F& cpu) {
    Subx(cpu, Dst(cpu), GetR8(cpu, Src(cpu)));
    return Next(cpu, 2, 1);
}

// 1F: DAS Rd or CMP.L ERs,ERd.
H8_HANDLER uint32_t OpDas_CmpL(H83048F& cpu) {
    unsigned hi = HighNibble(cpu.Fetch[1]);
    if (hi == 0)
        DecimalAdjustSub(cpu, Dst(cpu));
    else if (hi >= 8)
        Cmp<32>(cpu, Dst(cpu), cpu.ER[hi & 7]);
    else
        return kUndefined;
    return Next(cpu, 2, 1);
}

// #xx:8 forms: the register is the low nibble of b0, the immediate b1.
H8_HANDLER uint32_t OpAddB_Imm(H83048F& cpu) {
    Add<8>(cpu, LowNibble(cpu.Fetch[0]), cpu.Fetch[1]);
    return Next(cpu, 2, 1);
}
H8_HANDLER uint32_t OpAddx_Imm(H83048F& cpu) {
    Addx(cpu, LowNibble(cpu.Fetch[0]), cpu.Fetch[1]);
    return Next(cpu, 2, 1);
}
H8_HANDLER uint32_t OpCmpB_Imm(H83048F& cpu) {
    Cmp<8>(cpu, LowNibble(cpu.Fetch[0]), cpu.Fetch[1]);
    return Next(cpu, 2, 1);
}
H8_HANDLER uint32_t OpSubx_Imm(H83048F& cpu) {
    Subx(cpu, LowNibble(cpu.Fetch[0]), cpu.Fetch[1]);
    return Next(cpu, 2, 1);
}

// 17: NOT (0, 1, 3), EXTU (5, 7), NEG (8, 9, B), EXTS (D, F) by the high nibble of b1.
H8_HANDLER uint32_t OpUnaryGroup(H83048F& cpu) {
    unsigned r = Dst(cpu);
    switch (HighNibble(cpu.Fetch[1])) {
    case 0x0:
        SetR8(cpu, r, uint8_t(~GetR8(cpu, r)));
        SetNZV0<8>(cpu, GetR8(cpu, r));
        break;
    case 0x1:
        SetR16(cpu, r, uint16_t(~GetR16(cpu, r)));
        SetNZV0<16>(cpu, GetR16(cpu, r));
        break;
    case 0x3:
        cpu.ER[r & 7] = ~cpu.ER[r & 7];
        SetNZV0<32>(cpu, cpu.ER[r & 7]);
        break;
    case 0x5:
        SetR16(cpu, r, GetR16(cpu, r) & 0xFF);
        SetNZV0<16>(cpu, GetR16(cpu, r));
        break;
    case 0x7:
        cpu.ER[r & 7] &= 0xFFFF;
        SetNZV0<32>(cpu, cpu.ER[r & 7]);
        break;
    case 0x8: Neg<8>(cpu, r); break;
    case 0x9: Neg<16>(cpu, r); break;
    case 0xB: Neg<32>(cpu, r); break;
    case 0xD:
        SetR16(cpu, r, uint16_t(SignExtend8(GetR16(cpu, r))));
        SetNZV0<16>(cpu, GetR16(cpu, r));
        break;
    case 0xF:
        cpu.ER[r & 7] = SignExtend16(cpu.ER[r & 7]);
        SetNZV0<32>(cpu, cpu.ER[r & 7]);
        break;
    default: return kUndefined;
    }
    return Next(cpu, 2, 1);
}

// MULXU.B Rs,Rd: Rd := RdL x Rs. MULXU.W Rs,ERd: ERd := Rd x Rs. No flags.
H8_HANDLER uint32_t OpMulxuB(H83048F& cpu) {
    unsigned rd = Dst(cpu);
    SetR16(cpu, rd, uint16_t((GetR16(cpu, rd) & 0xFF) * GetR8(cpu, Src(cpu))));
    return Next(cpu, 2, 3);
}
H8_HANDLER uint32_t OpMulxuW(H83048F& cpu) {
    unsigned rd = Dst(cpu);
    cpu.ER[rd & 7] = uint32_t(cpu.ER[rd & 7] & 0xFFFF) * GetR16(cpu, Src(cpu));
    return Next(cpu, 2, 4);
}
H8_HANDLER uint32_t OpDivxuB(H83048F& cpu) {
    Divide<8, false>(cpu, Src(cpu), Dst(cpu));
    return Next(cpu, 2, 12);
}
H8_HANDLER uint32_t OpDivxuW(H83048F& cpu) {
    Divide<16, false>(cpu, Src(cpu), Dst(cpu));
    return Next(cpu, 2, 20);
}

// 01 C0 50 / 52: MULXS.B / MULXS.W, signed; N and Z from the product.
H8_HANDLER uint32_t OpMulxs(H83048F& cpu) {
    const uint8_t* b = cpu.Fetch;
    if (b[1] != 0xC0) return kUndefined;
    unsigned rs = HighNibble(b[3]), rd = LowNibble(b[3]);
    if (b[2] == 0x50) {
        int32_t p = int32_t(int8_t(GetR16(cpu, rd) & 0xFF)) * int8_t(GetR8(cpu, rs));
        SetR16(cpu, rd, uint16_t(p));
        cpu.CCR.SetNz(p < 0, p == 0);
        return Next(cpu, 4, 4);
    }
    if (b[2] == 0x52) {
        int64_t p = int64_t(int16_t(cpu.ER[rd & 7] & 0xFFFF)) * int16_t(GetR16(cpu, rs));
        cpu.ER[rd & 7] = uint32_t(p);
        cpu.CCR.SetNz(p < 0, p == 0);
        return Next(cpu, 4, 5);
    }
    return kUndefined;
}

// 01 D0 51 / 53: DIVXS.B / DIVXS.W.
H8_HANDLER uint32_t OpDivxs(H83048F& cpu) {
    const uint8_t* b = cpu.Fetch;
    if (b[1] != 0xD0) return kUndefined;
    unsigned rs = HighNibble(b[3]), rd = LowNibble(b[3]);
    if (b[2] == 0x51) {
        Divide<8, true>(cpu, rs, rd);
        return Next(cpu, 4, 13);
    }
    if (b[2] == 0x53) {
        Divide<16, true>(cpu, rs, rd);
        return Next(cpu, 4, 21);
    }
    return kUndefined;
}

H8_HANDLER uint32_t OpImm16Group(H83048F& cpu) {
    return ImmediateGroup<16>(cpu, Imm16(cpu.Fetch, 2), 4, 2);
}
H8_HANDLER uint32_t OpImm32Group(H83048F& cpu) {
    return ImmediateGroup<32>(cpu, Imm32(cpu.Fetch, 2), 6, 3);
}

} // namespace h8ops
