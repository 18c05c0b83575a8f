// Branches, jumps, calls and returns, TRAPA, RTE, SLEEP, the CCR transfers and the 01 prefix.

#include "core/ops.h"

namespace {

// The sixteen branch conditions, by the condition nibble.
bool ConditionHolds(uint8_t ccr, unsigned condition) {
    bool c = ccr & CcrC, v = ccr & CcrV, z = ccr & CcrZ, n = ccr & CcrN;
    switch (condition & 0xF) {
    case 0x0: return true;         // BRA
    case 0x1: return false;        // BRN
    case 0x2: return !c && !z;     // BHI
    case 0x3: return c || z;       // BLS
    case 0x4: return !c;           // BCC
    case 0x5: return c;            // BCS
    case 0x6: return !z;           // BNE
    case 0x7: return z;            // BEQ
    case 0x8: return !v;           // BVC
    case 0x9: return v;            // BVS
    case 0xA: return !n;           // BPL
    case 0xB: return n;            // BMI
    case 0xC: return n == v;       // BGE
    case 0xD: return n != v;       // BLT
    case 0xE: return !z && n == v; // BGT
    default: return z || n != v;   // BLE
    }
}

void PushLong(H83048F& cpu, uint32_t value) {
    cpu.ER[7] -= 4;
    cpu.Write32(cpu.ER[7], value);
}

uint32_t Call(H83048F& cpu, uint32_t length, uint32_t target, uint32_t cost) {
    PushLong(cpu, cpu.PC + length);
    cpu.PC = target;
    return cost;
}

// Relative targets are not masked; the bus masks the next fetch.
uint32_t Branch(H83048F& cpu, uint32_t length, bool taken, uint32_t displacement, uint32_t cost) {
    cpu.PC += length;
    if (taken) cpu.PC += displacement;
    return cost;
}

uint32_t IndirectTarget(H83048F& cpu) {
    return cpu.Read32(cpu.Fetch[1]) & 0xFFFFFF;
}

// LDC.W / STC.W with a memory operand: CCR is the high byte of the word.
void LoadCcr(H83048F& cpu, uint32_t address) {
    cpu.CCR = uint8_t(cpu.Read16(address) >> 8);
}
void StoreCcr(H83048F& cpu, uint32_t address) {
    cpu.Write16(address, uint16_t(cpu.CCR << 8));
}
void TransferCcr(H83048F& cpu, bool store, uint32_t address) {
    if (store)
        StoreCcr(cpu, address);
    else
        LoadCcr(cpu, address);
}

} // namespace

uint32_t OpNop(H83048F& cpu) {
    return Next(cpu, 2, 1);
}

uint32_t OpUndefined(H83048F&) {
    return kUndefined;
}

// 01: the second byte's high nibble selects the family.
uint32_t OpPrefix01(H83048F& cpu) {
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

uint32_t OpStcReg(H83048F& cpu) {
    SetR8(cpu, LowNibble(cpu.Fetch[1]), cpu.CCR);
    return Next(cpu, 2, 1);
}
uint32_t OpLdcReg(H83048F& cpu) {
    cpu.CCR = GetR8(cpu, LowNibble(cpu.Fetch[1]));
    return Next(cpu, 2, 1);
}
uint32_t OpOrc(H83048F& cpu) {
    cpu.CCR |= cpu.Fetch[1];
    return Next(cpu, 2, 1);
}
uint32_t OpXorc(H83048F& cpu) {
    cpu.CCR ^= cpu.Fetch[1];
    return Next(cpu, 2, 1);
}
uint32_t OpAndc(H83048F& cpu) {
    cpu.CCR &= cpu.Fetch[1];
    return Next(cpu, 2, 1);
}
uint32_t OpLdcImm(H83048F& cpu) {
    cpu.CCR = cpu.Fetch[1];
    return Next(cpu, 2, 1);
}

// 01 4x: LDC.W / STC.W with @ERn, @ERn+ / @-ERn, @(d:16,ERn), @aa:16, @aa:24, @(d:24,ERn).
uint32_t OpCcrMemory(H83048F& cpu) {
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

// SLEEP does not stop the MPU: it records SYSCR's SSBY bit and execution goes on.
uint32_t OpSleep(H83048F& cpu) {
    cpu.StandbyFlag = (cpu.Image[cpu.SyscrAddress] & 0x80) ? 1 : 0;
    return Next(cpu, 2, 2);
}

uint32_t OpBcc8(H83048F& cpu) {
    return Branch(cpu, 2, ConditionHolds(cpu.CCR, cpu.Fetch[0]), SignExtend8(cpu.Fetch[1]), 2);
}

uint32_t OpBcc16(H83048F& cpu) {
    return Branch(cpu, 4, ConditionHolds(cpu.CCR, HighNibble(cpu.Fetch[1])),
                  SignExtend16(Imm16(cpu.Fetch, 2)), 3);
}

uint32_t OpRts(H83048F& cpu) {
    cpu.PC = cpu.Read32(cpu.ER[7]) & 0xFFFFFF;
    cpu.ER[7] += 4;
    return 5;
}

uint32_t OpRte(H83048F& cpu) {
    uint32_t frame = cpu.Read32(cpu.ER[7]);
    cpu.ER[7] += 4;
    cpu.CCR = uint8_t(frame >> 24);
    cpu.PC = frame & 0xFFFFFF;
    cpu.RunState = Running;
    return 5;
}

uint32_t OpBsr8(H83048F& cpu) {
    return Call(cpu, 2, cpu.PC + 2 + SignExtend8(cpu.Fetch[1]), 4);
}
uint32_t OpBsr16(H83048F& cpu) {
    return Call(cpu, 4, cpu.PC + 4 + SignExtend16(Imm16(cpu.Fetch, 2)), 5);
}

// TRAPA #n queues vector 8 + n; the acceptance after this instruction takes it, so the frame
// holds the address of the following instruction.
uint32_t OpTrapa(H83048F& cpu) {
    cpu.PC += 2;
    cpu.RequestInterrupt(uint8_t(8 + ((cpu.Fetch[1] >> 4) & 3)));
    return 6;
}

uint32_t OpJmpReg(H83048F& cpu) {
    cpu.PC = cpu.ER[AddressReg(cpu.Fetch[1])] & 0xFFFFFF;
    return 2;
}
uint32_t OpJmpAbs(H83048F& cpu) {
    cpu.PC = Imm24(cpu.Fetch, 1);
    return 3;
}
uint32_t OpJmpIndirect(H83048F& cpu) {
    cpu.PC = IndirectTarget(cpu);
    return 5;
}
uint32_t OpJsrReg(H83048F& cpu) {
    return Call(cpu, 2, cpu.ER[AddressReg(cpu.Fetch[1])] & 0xFFFFFF, 4);
}
uint32_t OpJsrAbs(H83048F& cpu) {
    return Call(cpu, 4, Imm24(cpu.Fetch, 1), 5);
}
uint32_t OpJsrIndirect(H83048F& cpu) {
    return Call(cpu, 2, IndirectTarget(cpu), 6);
}
