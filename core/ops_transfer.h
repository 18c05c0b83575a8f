// MOV in all its addressing modes, PUSH, POP and EEPMOV.

#pragma once

#include "core/ops.h"

namespace h8ops {

// Register loads set N and Z from the value, V cleared.
template <int Bits> void LoadReg(H83048F& cpu, unsigned r, uint32_t value) {
    SetReg<Bits>(cpu, r, value);
    SetNZV0<Bits>(cpu, value);
}

template <int Bits> void LoadFromMemory(H83048F& cpu, uint32_t address, unsigned r) {
    LoadReg<Bits>(cpu, r, ReadMem<Bits>(cpu, address));
}

// Stores read the value back through the bus and take N and Z from what is there now: a store
// into external space reads back as 0, and a register reaction may have changed the byte.
template <int Bits> void StoreValue(H83048F& cpu, uint32_t address, uint32_t value) {
    WriteMem<Bits>(cpu, address, value);
    SetNZV0<Bits>(cpu, ReadMem<Bits>(cpu, address));
}

template <int Bits> void StoreToMemory(H83048F& cpu, uint32_t address, unsigned r) {
    StoreValue<Bits>(cpu, address, GetReg<Bits>(cpu, r));
}

template <int Bits> void Transfer(H83048F& cpu, bool store, uint32_t address, unsigned r) {
    if (store)
        StoreToMemory<Bits>(cpu, address, r);
    else
        LoadFromMemory<Bits>(cpu, address, r);
}

// @ERs+ loads and @-ERd stores; bit 7 of the register byte gives the direction.
template <int Bits> void PostIncPreDec(H83048F& cpu, uint8_t regByte) {
    unsigned ar = AddressReg(regByte), r = LowNibble(regByte);
    constexpr uint32_t size = Width<Bits>::size;
    if (regByte & 0x80) {
        // The register is stored as it was before the decrement.
        uint32_t address = (cpu.ER[ar] & 0xFFFFFF) - size;
        uint32_t value = GetReg<Bits>(cpu, r);
        WriteMem<Bits>(cpu, address, value);
        cpu.ER[ar] -= size;
        SetNZV0<Bits>(cpu, ReadMem<Bits>(cpu, address));
    } else {
        uint32_t address = cpu.ER[ar] & 0xFFFFFF;
        uint32_t value = ReadMem<Bits>(cpu, address);
        cpu.ER[ar] += size;
        LoadReg<Bits>(cpu, r, value);
    }
}

// @aa:16 and @aa:24 forms (6A, 6B): b1 high nibble 0, 2, 8, A.
template <int Bits> uint32_t AbsoluteForm(H83048F& cpu) {
    const uint8_t* b = cpu.Fetch;
    unsigned r = LowNibble(b[1]);
    switch (HighNibble(b[1])) {
    case 0x0: LoadFromMemory<Bits>(cpu, Absolute16(Imm16(b, 2)), r); return Next(cpu, 4, 3);
    case 0x2: LoadFromMemory<Bits>(cpu, Imm24(b, 3), r); return Next(cpu, 6, 4);
    case 0x8: StoreToMemory<Bits>(cpu, Absolute16(Imm16(b, 2)), r); return Next(cpu, 4, 3);
    case 0xA: StoreToMemory<Bits>(cpu, Imm24(b, 3), r); return Next(cpu, 6, 4);
    default: return kUndefined;
    }
}

H8_HANDLER uint32_t OpMovB_RR(H83048F& cpu) {
    LoadReg<8>(cpu, LowNibble(cpu.Fetch[1]), GetR8(cpu, HighNibble(cpu.Fetch[1])));
    return Next(cpu, 2, 1);
}

H8_HANDLER uint32_t OpMovW_RR(H83048F& cpu) {
    LoadReg<16>(cpu, LowNibble(cpu.Fetch[1]), GetR16(cpu, HighNibble(cpu.Fetch[1])));
    return Next(cpu, 2, 1);
}

H8_HANDLER uint32_t OpMovB_Abs8Load(H83048F& cpu) {
    LoadFromMemory<8>(cpu, AbsoluteShort(cpu.Fetch[1]), LowNibble(cpu.Fetch[0]));
    return Next(cpu, 2, 2);
}

H8_HANDLER uint32_t OpMovB_Abs8Store(H83048F& cpu) {
    StoreToMemory<8>(cpu, AbsoluteShort(cpu.Fetch[1]), LowNibble(cpu.Fetch[0]));
    return Next(cpu, 2, 2);
}

H8_HANDLER uint32_t OpMovB_Imm(H83048F& cpu) {
    LoadReg<8>(cpu, LowNibble(cpu.Fetch[0]), cpu.Fetch[1]);
    return Next(cpu, 2, 1);
}

H8_HANDLER uint32_t OpMovB_Indirect(H83048F& cpu) {
    uint8_t b1 = cpu.Fetch[1];
    Transfer<8>(cpu, b1 & 0x80, cpu.ER[AddressReg(b1)] & 0xFFFFFF, LowNibble(b1));
    return Next(cpu, 2, 2);
}

H8_HANDLER uint32_t OpMovW_Indirect(H83048F& cpu) {
    uint8_t b1 = cpu.Fetch[1];
    Transfer<16>(cpu, b1 & 0x80, cpu.ER[AddressReg(b1)] & 0xFFFFFF, LowNibble(b1));
    return Next(cpu, 2, 2);
}

H8_HANDLER uint32_t OpMovB_Absolute(H83048F& cpu) {
    return AbsoluteForm<8>(cpu);
}
H8_HANDLER uint32_t OpMovW_Absolute(H83048F& cpu) {
    return AbsoluteForm<16>(cpu);
}

H8_HANDLER uint32_t OpMovB_PostIncPreDec(H83048F& cpu) {
    PostIncPreDec<8>(cpu, cpu.Fetch[1]);
    return Next(cpu, 2, 3);
}

// 6D: MOV.W @ERs+ / @-ERd, with POP.W (6D 7n) and PUSH.W (6D Fn) as the ER7 cases.
H8_HANDLER uint32_t OpMovW_PostIncPreDec(H83048F& cpu) {
    uint8_t b1 = cpu.Fetch[1];
    unsigned r = LowNibble(b1);
    switch (HighNibble(b1)) {
    case 0x7: { // POP.W
        uint32_t value = cpu.Read16(cpu.ER[7]);
        cpu.ER[7] += 2;
        LoadReg<16>(cpu, r, value);
        return Next(cpu, 2, 3);
    }
    case 0xF: { // PUSH.W: flags from the register, not read back
        uint32_t value = GetR16(cpu, r);
        cpu.ER[7] -= 2;
        cpu.Write16(cpu.ER[7], uint16_t(value));
        SetNZV0<16>(cpu, value);
        return Next(cpu, 2, 3);
    }
    default: PostIncPreDec<16>(cpu, b1); return Next(cpu, 2, 3);
    }
}

H8_HANDLER uint32_t OpMovB_Disp16(H83048F& cpu) {
    const uint8_t* b = cpu.Fetch;
    Transfer<8>(cpu, b[1] & 0x80, cpu.ER[AddressReg(b[1])] + SignExtend16(Imm16(b, 2)),
                LowNibble(b[1]));
    return Next(cpu, 4, 3);
}

H8_HANDLER uint32_t OpMovW_Disp16(H83048F& cpu) {
    const uint8_t* b = cpu.Fetch;
    Transfer<16>(cpu, b[1] & 0x80, cpu.ER[AddressReg(b[1])] + SignExtend16(Imm16(b, 2)),
                 LowNibble(b[1]));
    return Next(cpu, 4, 3);
}

// 78 s0 6A/6B 2d/Ad 00 dd dd dd: MOV.B / MOV.W with a 24-bit displacement.
H8_HANDLER uint32_t OpMov_Disp24(H83048F& cpu) {
    const uint8_t* b = cpu.Fetch;
    if (b[1] & 0x80) return kUndefined;
    unsigned mode = HighNibble(b[3]);
    if ((b[2] != 0x6A && b[2] != 0x6B) || (mode != 0x2 && mode != 0xA)) return kUndefined;
    uint32_t address = cpu.ER[AddressReg(b[1])] + Imm24(b, 5);
    bool store = mode == 0xA;
    if (b[2] == 0x6A)
        Transfer<8>(cpu, store, address, LowNibble(b[3]));
    else
        Transfer<16>(cpu, store, address, LowNibble(b[3]));
    return Next(cpu, 8, 5);
}

// 01 0x: MOV.L memory forms, PUSH.L and POP.L. The data register is the low nibble of b3, the
// address register bits 6-4 of b3.
H8_HANDLER uint32_t OpMovL_Memory(H83048F& cpu) {
    const uint8_t* b = cpu.Fetch;
    uint8_t b3 = b[3];
    unsigned r = LowNibble(b3), ar = AddressReg(b3);
    bool store = b3 & 0x80;
    switch (b[2]) {
    case 0x69: Transfer<32>(cpu, store, cpu.ER[ar] & 0xFFFFFF, r); return Next(cpu, 4, 4);
    case 0x6F:
        Transfer<32>(cpu, store, cpu.ER[ar] + SignExtend16(Imm16(b, 4)), r);
        return Next(cpu, 6, 5);
    case 0x6B:
        switch (HighNibble(b3)) {
        case 0x0: LoadFromMemory<32>(cpu, Absolute16(Imm16(b, 4)), r); return Next(cpu, 6, 5);
        case 0x2: LoadFromMemory<32>(cpu, Imm24(b, 5), r); return Next(cpu, 8, 6);
        case 0x8: StoreToMemory<32>(cpu, Absolute16(Imm16(b, 4)), r); return Next(cpu, 6, 5);
        case 0xA: StoreToMemory<32>(cpu, Imm24(b, 5), r); return Next(cpu, 8, 6);
        default: return kUndefined;
        }
    case 0x6D:
        if (HighNibble(b3) == 0x7) { // POP.L
            uint32_t value = cpu.Read32(cpu.ER[7]);
            cpu.ER[7] += 4;
            LoadReg<32>(cpu, r, value);
        } else if (HighNibble(b3) == 0xF) { // PUSH.L
            uint32_t value = cpu.ER[r & 7];
            cpu.ER[7] -= 4;
            cpu.Write32(cpu.ER[7], value);
            SetNZV0<32>(cpu, value);
        } else {
            PostIncPreDec<32>(cpu, b3);
        }
        return Next(cpu, 4, 5);
    case 0x78: {
        // 01 00 78 s0 6B 2d/Ad 00 dd dd dd; b4 is not examined.
        unsigned mode = HighNibble(b[5]);
        if (mode != 0x2 && mode != 0xA) return kUndefined;
        uint32_t address = cpu.ER[ar] + Imm24(b, 7);
        Transfer<32>(cpu, mode == 0xA, address, LowNibble(b[5]));
        return Next(cpu, 10, 7);
    }
    default: return kUndefined;
    }
}

// 7B 5C 59 8F (EEPMOV.B, count in R4L) and 7B D4 59 8F (EEPMOV.W, count in R4): copies the block
// at ER5 to ER6 within one instruction. No flag changes.
H8_HANDLER uint32_t OpEepmov(H83048F& cpu) {
    uint8_t b1 = cpu.Fetch[1];
    if (b1 != 0x5C && b1 != 0xD4) return kUndefined;
    bool word = b1 == 0xD4;
    uint32_t count = word ? GetR16(cpu, 4) : GetR8(cpu, 0xC);
    uint32_t cost = 4 + 2 * count;
    for (; count != 0; --count) {
        cpu.Write8(cpu.ER[6], cpu.Read8(cpu.ER[5]));
        cpu.ER[5] += 1;
        cpu.ER[6] += 1;
    }
    if (word)
        SetR16(cpu, 4, 0);
    else
        SetR8(cpu, 0xC, 0);
    return Next(cpu, 4, cost);
}

} // namespace h8ops
