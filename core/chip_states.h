#pragma once

// The chip-exact behaviour's instruction timing: the states that the H8/300H programming
// manual gives each instruction, from its numbers of instruction fetches (I), branch address
// reads (J), stack operations (K), byte data accesses (L), word data accesses (M) and internal
// operations (N), each access taking the states of the area it touches on the H8/3048F:
//
//   on-chip ROM and RAM                 2 states, 16-bit bus
//   on-chip supporting modules          3 states, 16-bit (timer unit, watchdog) or 8-bit bus
//   external areas                      2 or 3 states (ASTCR) plus waits (WCR, WCER),
//                                       16- or 8-bit bus (ABWCR)
//
// A word access over an 8-bit bus takes two cycles. Each function below is named after the
// instruction handler it times and is called before that handler runs, while the registers
// still hold the operands' addresses. Every fetch is timed in the area of the instruction.

#include "core/ops.h"

namespace h8chip {

inline constexpr uint32_t kOnChipStates = 2;

// Registers whose access must see the timed modules brought up to its own state: the timer
// unit's counters TCNT0-4 and the watchdog's TCNT (read at H'FFA9), either byte, and the serial
// status registers SSR0/SSR1, whose TDRE cleared by a write starts a frame on the line at that
// very state.
inline bool IsTimedAccess(uint8_t low) {
    switch (low) {
    case 0xB4:
    case 0xBC:
    case 0x68:
    case 0x69:
    case 0x72:
    case 0x73:
    case 0x7C:
    case 0x7D:
    case 0x86:
    case 0x87:
    case 0x96:
    case 0x97:
    case 0xA9: return true;
    default: return false;
    }
}

// States of one access that the on-chip memories do not serve (out of line: rare).
uint32_t PeripheralStates(const H83048F& cpu, uint32_t maskedAddress, bool word);

template <bool Word> inline uint32_t AccessStates(const H83048F& cpu, uint32_t address) {
    const uint32_t a = address & cpu.AddressMask;
    if (a < cpu.RomEnd) [[likely]]
        return kOnChipStates;
    if (a - cpu.RamStart < H83048F::kRamSize && (cpu.Image[cpu.SyscrAddress] & 1))
        return kOnChipStates;
    return PeripheralStates(cpu, a, Word);
}

// A data access that may read a counter: the counters are brought up to the state of the access
// first (see H83048F::CounterAccessAt), `before` states into the instruction.
template <bool Word> inline uint32_t DataStates(H83048F& cpu, uint32_t address, uint32_t before) {
    const uint32_t a = address & cpu.AddressMask;
    if (a >= cpu.IoRegionStart) [[unlikely]] {
        if (IsTimedAccess(uint8_t(a))) cpu.CounterAccessAt = before + 1;
        return PeripheralStates(cpu, a, Word);
    }
    return AccessStates<Word>(cpu, a);
}

// n instruction words fetched where the instruction lies.
inline uint32_t Fetches(const H83048F& cpu, uint32_t n) {
    return n * AccessStates<true>(cpu, cpu.PC);
}

// Stack operations: n word accesses at the stack.
inline uint32_t Stack(const H83048F& cpu, uint32_t address, uint32_t n) {
    return n * AccessStates<true>(cpu, address);
}

// I fetches, then one data access of a byte (L = 1), a word (M = 1) or a long (M = 2), then N
// internal states. The data access comes after the instruction's own words and before the
// prefetch of the next one.
template <int Bits>
inline uint32_t DataForm(H83048F& cpu, uint32_t fetches, uint32_t address, uint32_t internal = 0) {
    const uint32_t fetch = AccessStates<true>(cpu, cpu.PC);
    const uint32_t before = (fetches - 1) * fetch;
    uint32_t data;
    if constexpr (Bits == 8)
        data = DataStates<false>(cpu, address, before);
    else if constexpr (Bits == 16)
        data = DataStates<true>(cpu, address, before);
    else
        data = 2 * DataStates<true>(cpu, address, before);
    return fetches * fetch + data + internal;
}

inline uint32_t Reg(const H83048F& cpu, unsigned field) {
    return cpu.ER[AddressReg(uint8_t(field))];
}

// --- One instruction word, registers only ---

#define H8_CHIP_ONE_WORD(handler)                                                                  \
    inline uint32_t handler(H83048F& cpu) {                                                        \
        return Fetches(cpu, 1);                                                                    \
    }
H8_CHIP_ONE_WORD(OpNop)
H8_CHIP_ONE_WORD(OpStcReg)
H8_CHIP_ONE_WORD(OpLdcReg)
H8_CHIP_ONE_WORD(OpOrc)
H8_CHIP_ONE_WORD(OpXorc)
H8_CHIP_ONE_WORD(OpAndc)
H8_CHIP_ONE_WORD(OpLdcImm)
H8_CHIP_ONE_WORD(OpAddB_RR)
H8_CHIP_ONE_WORD(OpAddW_RR)
H8_CHIP_ONE_WORD(OpIncB_AddL)
H8_CHIP_ONE_WORD(OpAddsInc)
H8_CHIP_ONE_WORD(OpMovB_RR)
H8_CHIP_ONE_WORD(OpMovW_RR)
H8_CHIP_ONE_WORD(OpAddx_RR)
H8_CHIP_ONE_WORD(OpDaa_MovL)
H8_CHIP_ONE_WORD(OpShift10)
H8_CHIP_ONE_WORD(OpShift11)
H8_CHIP_ONE_WORD(OpRotate12)
H8_CHIP_ONE_WORD(OpRotate13)
H8_CHIP_ONE_WORD(OpOrB_RR)
H8_CHIP_ONE_WORD(OpXorB_RR)
H8_CHIP_ONE_WORD(OpAndB_RR)
H8_CHIP_ONE_WORD(OpUnaryGroup)
H8_CHIP_ONE_WORD(OpSubB_RR)
H8_CHIP_ONE_WORD(OpSubW_RR)
H8_CHIP_ONE_WORD(OpDecB_SubL)
H8_CHIP_ONE_WORD(OpSubsDec)
H8_CHIP_ONE_WORD(OpCmpB_RR)
H8_CHIP_ONE_WORD(OpCmpW_RR)
H8_CHIP_ONE_WORD(OpSubx_RR)
H8_CHIP_ONE_WORD(OpDas_CmpL)
H8_CHIP_ONE_WORD(OpBitReg_Rn)
H8_CHIP_ONE_WORD(OpOrW_RR)
H8_CHIP_ONE_WORD(OpXorW_RR)
H8_CHIP_ONE_WORD(OpAndW_RR)
H8_CHIP_ONE_WORD(OpBitReg_StoreImm)
H8_CHIP_ONE_WORD(OpBitReg_Imm)
H8_CHIP_ONE_WORD(OpBitReg_Logic)
H8_CHIP_ONE_WORD(OpAddB_Imm)
H8_CHIP_ONE_WORD(OpAddx_Imm)
H8_CHIP_ONE_WORD(OpCmpB_Imm)
H8_CHIP_ONE_WORD(OpSubx_Imm)
H8_CHIP_ONE_WORD(OpOrB_Imm)
H8_CHIP_ONE_WORD(OpXorB_Imm)
H8_CHIP_ONE_WORD(OpAndB_Imm)
H8_CHIP_ONE_WORD(OpMovB_Imm)
#undef H8_CHIP_ONE_WORD

inline uint32_t OpImm16Group(H83048F& cpu) {
    return Fetches(cpu, 2);
}
inline uint32_t OpImm32Group(H83048F& cpu) {
    return Fetches(cpu, 3);
}

// --- Multiply and divide: N = 12 (byte) or 20 (word) ---

inline uint32_t OpMulxuB(H83048F& cpu) {
    return Fetches(cpu, 1) + 12;
}
inline uint32_t OpMulxuW(H83048F& cpu) {
    return Fetches(cpu, 1) + 20;
}
inline uint32_t OpDivxuB(H83048F& cpu) {
    return Fetches(cpu, 1) + 12;
}
inline uint32_t OpDivxuW(H83048F& cpu) {
    return Fetches(cpu, 1) + 20;
}

// --- Data transfer ---

inline uint32_t OpMovB_Abs8Load(H83048F& cpu) {
    return DataForm<8>(cpu, 1, AbsoluteShort(cpu.Fetch[1]));
}
inline uint32_t OpMovB_Abs8Store(H83048F& cpu) {
    return DataForm<8>(cpu, 1, AbsoluteShort(cpu.Fetch[1]));
}
inline uint32_t OpMovB_Indirect(H83048F& cpu) {
    return DataForm<8>(cpu, 1, Reg(cpu, cpu.Fetch[1]));
}
inline uint32_t OpMovW_Indirect(H83048F& cpu) {
    return DataForm<16>(cpu, 1, Reg(cpu, cpu.Fetch[1]));
}

template <int Bits> inline uint32_t AbsoluteForm(H83048F& cpu, int at) {
    const uint8_t* b = cpu.Fetch;
    if (HighNibble(b[at - 1]) & 2) return DataForm<Bits>(cpu, at / 2 + 2, Imm24(b, at + 1));
    return DataForm<Bits>(cpu, at / 2 + 1, Absolute16(Imm16(b, at)));
}
inline uint32_t OpMovB_Absolute(H83048F& cpu) {
    return AbsoluteForm<8>(cpu, 2);
}
inline uint32_t OpMovW_Absolute(H83048F& cpu) {
    return AbsoluteForm<16>(cpu, 2);
}

// @ERs+ and @-ERd (PUSH and POP among them): two internal states; the pre-decrement's access
// is below the register.
template <int Bits> inline uint32_t StepForm(H83048F& cpu, uint32_t fetches, uint8_t regByte) {
    uint32_t address = Reg(cpu, regByte) - ((regByte & 0x80) ? Width<Bits>::size : 0);
    return DataForm<Bits>(cpu, fetches, address, 2);
}
inline uint32_t OpMovB_PostIncPreDec(H83048F& cpu) {
    return StepForm<8>(cpu, 1, cpu.Fetch[1]);
}
inline uint32_t OpMovW_PostIncPreDec(H83048F& cpu) {
    return StepForm<16>(cpu, 1, cpu.Fetch[1]);
}
inline uint32_t OpMovB_Disp16(H83048F& cpu) {
    return DataForm<8>(cpu, 2, Reg(cpu, cpu.Fetch[1]) + SignExtend16(Imm16(cpu.Fetch, 2)));
}
inline uint32_t OpMovW_Disp16(H83048F& cpu) {
    return DataForm<16>(cpu, 2, Reg(cpu, cpu.Fetch[1]) + SignExtend16(Imm16(cpu.Fetch, 2)));
}
inline uint32_t OpMov_Disp24(H83048F& cpu) {
    const uint8_t* b = cpu.Fetch;
    uint32_t address = Reg(cpu, b[1]) + Imm24(b, 5);
    return b[2] == 0x6A ? DataForm<8>(cpu, 4, address) : DataForm<16>(cpu, 4, address);
}

// 01 0x (MOV.L, PUSH.L, POP.L) and 01 4x (LDC.W, STC.W): the same addressing forms, one word
// longer than MOV.B and MOV.W, moving a long or a word.
template <int Bits> inline uint32_t PrefixedMemory(H83048F& cpu) {
    const uint8_t* b = cpu.Fetch;
    switch (b[2]) {
    case 0x69: return DataForm<Bits>(cpu, 2, Reg(cpu, b[3]));
    case 0x6F: return DataForm<Bits>(cpu, 3, Reg(cpu, b[3]) + SignExtend16(Imm16(b, 4)));
    case 0x6B: return AbsoluteForm<Bits>(cpu, 4);
    case 0x6D: return StepForm<Bits>(cpu, 2, b[3]);
    case 0x78: return DataForm<Bits>(cpu, 5, Reg(cpu, b[3]) + Imm24(b, 7));
    default: return Fetches(cpu, 2);
    }
}

// EEPMOV: L = 2n + 2, read at ER5 and written at ER6.
inline uint32_t OpEepmov(H83048F& cpu) {
    uint32_t count = cpu.Fetch[1] == 0xD4 ? GetR16(cpu, 4) : GetR8(cpu, 0xC);
    uint32_t each = AccessStates<false>(cpu, cpu.ER[5]) + AccessStates<false>(cpu, cpu.ER[6]);
    return Fetches(cpu, 2) + (count + 1) * each;
}

// --- Bit instructions on memory: BSET, BCLR, BNOT, BST and BIST read and write the byte
// (L = 2); the others only read it (L = 1). ---

inline bool WritesBit(uint8_t b2) {
    return b2 == 0x60 || b2 == 0x61 || b2 == 0x62 || b2 == 0x67 || (b2 >= 0x70 && b2 <= 0x72);
}
inline uint32_t BitMemory(H83048F& cpu, uint32_t address, bool writes) {
    const uint32_t fetch = AccessStates<true>(cpu, cpu.PC);
    const uint32_t data = DataStates<false>(cpu, address, fetch);
    return 2 * fetch + (writes ? 2 : 1) * data;
}
inline uint32_t OpBitMem_7C(H83048F& cpu) {
    return BitMemory(cpu, Reg(cpu, cpu.Fetch[1]), false);
}
inline uint32_t OpBitMem_7D(H83048F& cpu) {
    return BitMemory(cpu, Reg(cpu, cpu.Fetch[1]), true);
}
inline uint32_t OpBitMem_7E(H83048F& cpu) {
    return BitMemory(cpu, AbsoluteShort(cpu.Fetch[1]), WritesBit(cpu.Fetch[2]));
}
inline uint32_t OpBitMem_7F(H83048F& cpu) {
    return BitMemory(cpu, AbsoluteShort(cpu.Fetch[1]), true);
}

// --- Branches: the second fetch is the prefetch at the destination (advanced mode: a return
// address is two stack words, a branch address read two words). ---

inline uint32_t OpBcc8(H83048F& cpu) {
    return Fetches(cpu, 2);
}
inline uint32_t OpBcc16(H83048F& cpu) {
    return Fetches(cpu, 2) + 2;
}
inline uint32_t OpJmpReg(H83048F& cpu) {
    return Fetches(cpu, 2);
}
inline uint32_t OpJmpAbs(H83048F& cpu) {
    return Fetches(cpu, 2) + 2;
}
inline uint32_t OpJmpIndirect(H83048F& cpu) {
    return Fetches(cpu, 2) + Stack(cpu, cpu.Fetch[1], 2) + 2;
}
inline uint32_t OpBsr8(H83048F& cpu) {
    return Fetches(cpu, 2) + Stack(cpu, cpu.ER[7] - 4, 2);
}
inline uint32_t OpBsr16(H83048F& cpu) {
    return Fetches(cpu, 2) + Stack(cpu, cpu.ER[7] - 4, 2) + 2;
}
inline uint32_t OpJsrReg(H83048F& cpu) {
    return Fetches(cpu, 2) + Stack(cpu, cpu.ER[7] - 4, 2);
}
inline uint32_t OpJsrAbs(H83048F& cpu) {
    return Fetches(cpu, 2) + Stack(cpu, cpu.ER[7] - 4, 2) + 2;
}
inline uint32_t OpJsrIndirect(H83048F& cpu) {
    return Fetches(cpu, 2) + Stack(cpu, cpu.Fetch[1], 2) + Stack(cpu, cpu.ER[7] - 4, 2);
}
inline uint32_t OpRts(H83048F& cpu) {
    return Fetches(cpu, 2) + Stack(cpu, cpu.ER[7], 2) + 2;
}
inline uint32_t OpRte(H83048F& cpu) {
    return Fetches(cpu, 2) + Stack(cpu, cpu.ER[7], 2) + 2;
}
// TRAPA's states (I = 2, J = 2, K = 2, N = 4) are the exception processing that follows it.
inline uint32_t OpTrapa(H83048F&) {
    return 0;
}

// --- 01 prefix ---

inline uint32_t OpPrefix01(H83048F& cpu) {
    const uint8_t* b = cpu.Fetch;
    switch (HighNibble(b[1])) {
    case 0x0: return PrefixedMemory<32>(cpu);
    case 0x4: return PrefixedMemory<16>(cpu);
    case 0xC:
    case 0xD: return Fetches(cpu, 2) + ((b[2] & 2) ? 20 : 12); // MULXS, DIVXS
    case 0xF: return Fetches(cpu, 2);                          // OR.L, XOR.L, AND.L
    default: return Fetches(cpu, 1);                           // SLEEP
    }
}

} // namespace h8chip

// States of exception processing on the chip, after it has started (PC at the handler, ER7 at
// the saved PC and CCR): two stack writes, the vector read as two words, two fetches at the
// handler and four internal states; the reset exception saves nothing.
uint32_t ChipExceptionStates(const H83048F& cpu, uint8_t vector);
uint32_t ChipResetStates(const H83048F& cpu);

// The chip's states of the instruction in the fetch buffer, for single instructions outside
// the run loops (the handler table's counterpart).
using ChipStatesFunction = uint32_t (*)(H83048F& cpu);
extern const ChipStatesFunction kChipStatesTable[256];
