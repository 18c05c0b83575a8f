// Branches, jumps, calls and returns, TRAPA, RTE, SLEEP, the CCR transfers and the 01 prefix.

#pragma once

#include "core/ops.h"
#include "core/ops_arithmetic.h"
#include "core/ops_logic.h"
#include "core/ops_transfer.h"

namespace h8ops {

// The sixteen branch conditions by condition nibble: bit f of an entry tells whether the
// condition holds for the flags N, Z, V, C packed as f = NZVC.
inline constexpr uint16_t BuildCondition(unsigned condition) {
    uint16_t table = 0;
    for (unsigned f = 0; f < 16; ++f) {
        bool n = f & 8, z = f & 4, v = f & 2, c = f & 1;
        bool holds = false;
        switch (condition) {
        case 0x0: holds = true; break;         // BRA
        case 0x1: holds = false; break;        // BRN
        case 0x2: holds = !c && !z; break;     // BHI
        case 0x3: holds = c || z; break;       // BLS
        case 0x4: holds = !c; break;           // BCC
        case 0x5: holds = c; break;            // BCS
        case 0x6: holds = !z; break;           // BNE
        case 0x7: holds = z; break;            // BEQ
        case 0x8: holds = !v; break;           // BVC
        case 0x9: holds = v; break;            // BVS
        case 0xA: holds = !n; break;           // BPL
        case 0xB: holds = n; break;            // BMI
        case 0xC: holds = n == v; break;       // BGE
        case 0xD: holds = n != v; break;       // BLT
        case 0xE: holds = !z && n == v; break; // BGT
        default: holds = z || n != v; break;   // BLE
        }
        if (holds) table |= uint16_t(1u << f);
    }
    return table;
}

inline constexpr uint16_t kConditions[16] = {
    BuildCondition(0),  BuildCondition(1),  BuildCondition(2),  BuildCondition(3),
    BuildCondition(4),  BuildCondition(5),  BuildCondition(6),  BuildCondition(7),
    BuildCondition(8),  BuildCondition(9),  BuildCondition(10), BuildCondition(11),
    BuildCondition(12), BuildCondition(13), BuildCondition(14), BuildCondition(15),
};

inline bool ConditionHolds(unsigned nzvc, unsigned condition) {
    return (kConditions[condition & 0xF] >> nzvc) & 1;
}

inline void PushLong(H83048F& cpu, uint32_t value) {
    cpu.ER[7] -= 4;
    cpu.Write32(cpu.ER[7], value);
}

inline uint32_t Call(H83048F& cpu, uint32_t length, uint32_t target, uint32_t cost) {
    PushLong(cpu, cpu.PC + length);
    cpu.PC = target;
    return cost;
}

// Relative targets are not masked; the bus masks the next fetch.
inline uint32_t Branch(H83048F& cpu, uint32_t length, bool taken, uint32_t displacement,
                       uint32_t cost) {
    cpu.PC += length;
    if (taken) cpu.PC += displacement;
    return cost;
}

// A new CCR may unmask a waiting interrupt: run control looks again after this instruction.
inline void SetCcr(H83048F& cpu, uint8_t value) {
    cpu.CCR = value;
    cpu.Attention = true;
}

inline uint32_t IndirectTarget(H83048F& cpu) {
    return cpu.Read32(cpu.Fetch[1]) & 0xFFFFFF;
}

// LDC.W / STC.W with a memory operand: CCR is the high byte of the word.
inline void LoadCcr(H83048F& cpu, uint32_t address) {
    SetCcr(cpu, uint8_t(cpu.Read16(address) >> 8));
}
inline void StoreCcr(H83048F& cpu, uint32_t address) {
    cpu.Write16(address, uint16_t(cpu.CCR << 8));
}
inline void TransferCcr(H83048F& cpu, bool store, uint32_t address) {
    if (store)
        StoreCcr(cpu, address);
    else
        LoadCcr(cpu, address);
}

H8_HANDLER uint32_t OpNop(H83048F& cpu) {
    return Next(cpu, 2, 1);
}

H8_HANDLER uint32_t OpUndefined(H83048F&) {
    return kUndefined;
}

H8_HANDLER uint32_t OpStcReg(H83048F& cpu) {
    SetR8(cpu, LowNibble(cpu.Fetch[1]), cpu.CCR);
    return Next(cpu, 2, 1);
}
H8_HANDLER uint32_t OpLdcReg(H83048F& cpu) {
    SetCcr(cpu, GetR8(cpu, LowNibble(cpu.Fetch[1])));
    return Next(cpu, 2, 1);
}
H8_HANDLER uint32_t OpOrc(H83048F& cpu) {
    SetCcr(cpu, cpu.CCR | cpu.Fetch[1]);
    return Next(cpu, 2, 1);
}
H8_HANDLER uint32_t OpXorc(H83048F& cpu) {
    SetCcr(cpu, cpu.CCR ^ cpu.Fetch[1]);
    return Next(cpu, 2, 1);
}
H8_HANDLER uint32_t OpAndc(H83048F& cpu) {
    SetCcr(cpu, cpu.CCR & cpu.Fetch[1]);
    return Next(cpu, 2, 1);
}
H8_HANDLER uint32_t OpLdcImm(H83048F& cpu) {
    SetCcr(cpu, cpu.Fetch[1]);
    return Next(cpu, 2, 1);
}

// 01 4x: LDC.W / STC.W with @ERn, @ERn+ / @-ERn, @(d:16,ERn), @aa:16, @aa:24, @(d:24,ERn).
H8_HANDLER uint32_t OpCcrMemory(H83048F& cpu) {
    const uint8_t* b = cpu.Fetch;
    uint8_t b3 = b[3];
    bool store = b3 & 0x80;
    uint32_t& ar = cpu.ER[AddressReg(b3)];
    switch (b[2]) {
    case 0x69: TransferCcr(cpu, store, ar & 0xFFFFFF); return Next(cpu, 4, 3);
    case 0x6D:
        if (store) {
            StoreCcr(cpu, (ar & 0xFFFFFF) - 2);
            ar -= 2;
        } else {
            LoadCcr(cpu, ar & 0xFFFFFF);
            ar += 2;
        }
        return Next(cpu, 4, 4);
    case 0x6F: TransferCcr(cpu, store, ar + SignExtend16(Imm16(b, 4))); return Next(cpu, 6, 4);
    case 0x6B:
        switch (HighNibble(b3)) {
        case 0x0: LoadCcr(cpu, Absolute16(Imm16(b, 4))); return Next(cpu, 6, 4);
        case 0x2: LoadCcr(cpu, Imm24(b, 5)); return Next(cpu, 8, 5);
        case 0x8: StoreCcr(cpu, Absolute16(Imm16(b, 4))); return Next(cpu, 6, 4);
        case 0xA: StoreCcr(cpu, Imm24(b, 5)); return Next(cpu, 8, 5);
        default: return kUndefined;
        }
    case 0x78: {
        // 01 40 78 s0 6B 20/A0 00 dd dd dd; b4 is not examined.
        unsigned mode = HighNibble(b[5]);
        if (mode != 0x2 && mode != 0xA) return kUndefined;
        TransferCcr(cpu, mode == 0xA, ar + Imm24(b, 7));
        return Next(cpu, 10, 6);
    }
    default: return kUndefined;
    }
}

// SLEEP records SYSCR's SSBY bit. Whether the CPU then stops is run control's business: the
// specified behaviour goes on with the next instruction, the chip's sleeps.
H8_HANDLER uint32_t OpSleep(H83048F& cpu) {
    cpu.StandbyFlag = (cpu.Image[cpu.SyscrAddress] & 0x80) ? 1 : 0;
    cpu.SleepExecuted = true;
    cpu.Attention = true;
    return Next(cpu, 2, 2);
}

H8_HANDLER uint32_t OpBcc8(H83048F& cpu) {
    return Branch(cpu, 2, ConditionHolds(cpu.CCR.Nzvc(), cpu.Fetch[0]), SignExtend8(cpu.Fetch[1]),
                  2);
}

H8_HANDLER uint32_t OpBcc16(H83048F& cpu) {
    return Branch(cpu, 4, ConditionHolds(cpu.CCR.Nzvc(), HighNibble(cpu.Fetch[1])),
                  SignExtend16(Imm16(cpu.Fetch, 2)), 3);
}

H8_HANDLER uint32_t OpRts(H83048F& cpu) {
    cpu.PC = cpu.Read32(cpu.ER[7]) & 0xFFFFFF;
    cpu.ER[7] += 4;
    return 5;
}

H8_HANDLER uint32_t OpRte(H83048F& cpu) {
    uint32_t frame = cpu.Read32(cpu.ER[7]);
    cpu.ER[7] += 4;
    SetCcr(cpu, uint8_t(frame >> 24));
    cpu.PC = frame & 0xFFFFFF;
    cpu.RunState = Running;
    return 5;
}

H8_HANDLER uint32_t OpBsr8(H83048F& cpu) {
    return Call(cpu, 2, cpu.PC + 2 + SignExtend8(cpu.Fetch[1]), 4);
}
H8_HANDLER uint32_t OpBsr16(H83048F& cpu) {
    return Call(cpu, 4, cpu.PC + 4 + SignExtend16(Imm16(cpu.Fetch, 2)), 5);
}

// TRAPA #n queues vector 8 + n; the acceptance after this instruction takes it, so the frame
// holds the address of the following instruction.
H8_HANDLER uint32_t OpTrapa(H83048F& cpu) {
    cpu.PC += 2;
    cpu.RequestInterrupt(uint8_t(8 + ((cpu.Fetch[1] >> 4) & 3)));
    return 6;
}

H8_HANDLER uint32_t OpJmpReg(H83048F& cpu) {
    cpu.PC = cpu.ER[AddressReg(cpu.Fetch[1])] & 0xFFFFFF;
    return 2;
}
H8_HANDLER uint32_t OpJmpAbs(H83048F& cpu) {
    cpu.PC = Imm24(cpu.Fetch, 1);
    return 3;
}
H8_HANDLER uint32_t OpJmpIndirect(H83048F& cpu) {
    cpu.PC = IndirectTarget(cpu);
    return 5;
}
H8_HANDLER uint32_t OpJsrReg(H83048F& cpu) {
    return Call(cpu, 2, cpu.ER[AddressReg(cpu.Fetch[1])] & 0xFFFFFF, 4);
}
H8_HANDLER uint32_t OpJsrAbs(H83048F& cpu) {
    return Call(cpu, 4, Imm24(cpu.Fetch, 1), 5);
}
H8_HANDLER uint32_t OpJsrIndirect(H83048F& cpu) {
    return Call(cpu, 2, IndirectTarget(cpu), 6);
}

// 01: the second byte's high nibble selects the family.
H8_HANDLER uint32_t OpPrefix01(H83048F& cpu) {
    switch (HighNibble(cpu.Fetch[1])) {
    case 0x0: return OpMovL_Memory(cpu);
    case 0x4: return OpCcrMemory(cpu);
    case 0x8: return OpSleep(cpu);
    case 0xC: return OpMulxs(cpu);
    case 0xD: return OpDivxs(cpu);
    case 0xF: return OpLogicL_RR(cpu);
    default: return kUndefined;
    }
}

} // namespace h8ops
