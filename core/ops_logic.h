// AND, OR and XOR in their register and #xx:8 forms, and the 32-bit register forms after 01 F0.
// NOT and the #xx:16 / #xx:32 forms are decoded with their groups (17, 79, 7A).

#pragma once

#include "core/ops.h"

namespace h8ops {

enum class Logic { Or, Xor, And };

template <Logic L> uint32_t Apply(uint32_t d, uint32_t s) {
    if constexpr (L == Logic::Or)
        return d | s;
    else if constexpr (L == Logic::Xor)
        return d ^ s;
    else
        return d & s;
}

template <int Bits, Logic L> void Logical(H83048F& cpu, unsigned rd, uint32_t s) {
    uint32_t r = Apply<L>(GetReg<Bits>(cpu, rd), s);
    SetReg<Bits>(cpu, rd, r);
    SetNZV0<Bits>(cpu, r);
}

template <int Bits, Logic L> uint32_t RegisterForm(H83048F& cpu) {
    uint8_t b1 = cpu.Fetch[1];
    Logical<Bits, L>(cpu, LowNibble(b1), GetReg<Bits>(cpu, HighNibble(b1)));
    return Next(cpu, 2, 1);
}

template <Logic L> uint32_t ImmediateForm(H83048F& cpu) {
    Logical<8, L>(cpu, LowNibble(cpu.Fetch[0]), cpu.Fetch[1]);
    return Next(cpu, 2, 1);
}

H8_HANDLER uint32_t OpOrB_RR(H83048F& cpu) {
    return RegisterForm<8, Logic::Or>(cpu);
}
H8_HANDLER uint32_t OpXorB_RR(H83048F& cpu) {
    return RegisterForm<8, Logic::Xor>(cpu);
}
H8_HANDLER uint32_t OpAndB_RR(H83048F& cpu) {
    return RegisterForm<8, Logic::And>(cpu);
}
H8_HANDLER uint32_t OpOrW_RR(H83048F& cpu) {
    return RegisterForm<16, Logic::Or>(cpu);
}
H8_HANDLER uint32_t OpXorW_RR(H83048F& cpu) {
    return RegisterForm<16, Logic::Xor>(cpu);
}
H8_HANDLER uint32_t OpAndW_RR(H83048F& cpu) {
    return RegisterForm<16, Logic::And>(cpu);
}
H8_HANDLER uint32_t OpOrB_Imm(H83048F& cpu) {
    return ImmediateForm<Logic::Or>(cpu);
}
H8_HANDLER uint32_t OpXorB_Imm(H83048F& cpu) {
    return ImmediateForm<Logic::Xor>(cpu);
}
H8_HANDLER uint32_t OpAndB_Imm(H83048F& cpu) {
    return ImmediateForm<Logic::And>(cpu);
}

// 01 F0 64 / 65 / 66 sd: OR.L / XOR.L / AND.L ERs,ERd.
H8_HANDLER uint32_t OpLogicL_RR(H83048F& cpu) {
    const uint8_t* b = cpu.Fetch;
    if (b[1] != 0xF0) return kUndefined;
    unsigned rd = LowNibble(b[3]);
    uint32_t s = cpu.ER[HighNibble(b[3]) & 7];
    switch (b[2]) {
    case 0x64: Logical<32, Logic::Or>(cpu, rd, s); break;
    case 0x65: Logical<32, Logic::Xor>(cpu, rd, s); break;
    case 0x66: Logical<32, Logic::And>(cpu, rd, s); break;
    default: return kUndefined;
    }
    return Next(cpu, 4, 2);
}

} // namespace h8ops
