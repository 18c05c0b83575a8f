// The chip's interrupt controller: level requests, priority and masking by CCR and SYSCR.UE.

#include "core/interrupt_levels.h"

#include "core/chip_states.h"
#include "core/h83048f.h"

namespace {

constexpr uint8_t kSyscr = 0xF2, kSyscrUe = 0x08;
constexpr uint8_t kIpra = 0xF8, kIprb = 0xF9;
constexpr uint8_t kIer = 0xF5, kIsr = 0xF6;
constexpr uint8_t kTcsr = 0xA8, kAdcsr = 0xE8;

// One request source: it requests while (flag register & flagMask) and the enable condition
// hold. The watchdog has no enable bit: it requests WOVI in interval-timer mode, that is while
// WT/IT is clear (enableMask names the bit that must be 0).
struct Source {
    uint8_t vector;
    uint8_t flagRegister, flagMask;
    uint8_t enableRegister, enableMask;
    bool enableWhenClear;
    uint8_t priorityRegister, priorityBit;
};

constexpr Source Irq(uint8_t n, uint8_t iprBit) {
    return {uint8_t(12 + n), kIsr, uint8_t(1 << n), kIer, uint8_t(1 << n), false, kIpra, iprBit};
}
constexpr Source Itu(uint8_t channel, uint8_t which, uint8_t iprRegister, uint8_t iprBit) {
    uint8_t base = uint8_t(channel < 3 ? 0x64 + 10 * channel : channel == 3 ? 0x82 : 0x92);
    uint8_t bit = uint8_t(1 << which);
    return {uint8_t(24 + 4 * channel + which),
            uint8_t(base + 3),
            bit,
            uint8_t(base + 2),
            bit,
            false,
            iprRegister,
            iprBit};
}
constexpr Source Sci(uint8_t channel, uint8_t which, uint8_t flags, uint8_t enable) {
    uint8_t base = uint8_t(0xB0 + 8 * channel);
    return {uint8_t(52 + 4 * channel + which),
            uint8_t(base + 4),
            flags,
            uint8_t(base + 2),
            enable,
            false,
            kIprb,
            uint8_t(3 - channel)};
}

// SSR: TDRE, RDRF, ORER, FER, PER, TEND; SCR: TIE, RIE, TEIE.
constexpr uint8_t kTdre = 0x80, kRdrf = 0x40, kErrors = 0x38, kTend = 0x04;
constexpr uint8_t kTie = 0x80, kRie = 0x40, kTeie = 0x04;

// In the fixed priority order of the interrupt controller (the vector order).
constexpr Source kSources[] = {
    Irq(0, 7),
    Irq(1, 6),
    Irq(2, 5),
    Irq(3, 5),
    Irq(4, 4),
    Irq(5, 4),
    {20, kTcsr, 0x80, kTcsr, 0x40, true, kIpra, 3}, // WOVI
    Itu(0, 0, kIpra, 2),
    Itu(0, 1, kIpra, 2),
    Itu(0, 2, kIpra, 2),
    Itu(1, 0, kIpra, 1),
    Itu(1, 1, kIpra, 1),
    Itu(1, 2, kIpra, 1),
    Itu(2, 0, kIpra, 0),
    Itu(2, 1, kIpra, 0),
    Itu(2, 2, kIpra, 0),
    Itu(3, 0, kIprb, 7),
    Itu(3, 1, kIprb, 7),
    Itu(3, 2, kIprb, 7),
    Itu(4, 0, kIprb, 6),
    Itu(4, 1, kIprb, 6),
    Itu(4, 2, kIprb, 6),
    Sci(0, 0, kErrors, kRie),
    Sci(0, 1, kRdrf, kRie),
    Sci(0, 2, kTdre, kTie),
    Sci(0, 3, kTend, kTeie),
    Sci(1, 0, kErrors, kRie),
    Sci(1, 1, kRdrf, kRie),
    Sci(1, 2, kTdre, kTie),
    Sci(1, 3, kTend, kTeie),
    {60, kAdcsr, 0x80, kAdcsr, 0x40, false, kIprb, 1}, // ADI
};

bool Requests(const H83048F& cpu, const Source& s) {
    if (!(cpu.IoByte(s.flagRegister) & s.flagMask)) return false;
    bool enableSet = cpu.IoByte(s.enableRegister) & s.enableMask;
    return enableSet != s.enableWhenClear;
}

int Level(const H83048F& cpu, const Source& s) {
    return (cpu.IoByte(s.priorityRegister) >> s.priorityBit) & 1;
}

bool UserBitMasks(const H83048F& cpu) {
    return !(cpu.IoByte(kSyscr) & kSyscrUe);
}

// Whether the mask lets a request of `level` through: with UE set only I counts; with UE clear,
// I set and UI clear still admit level 1.
bool Unmasked(const H83048F& cpu, int level) {
    if (!(cpu.CCR & CcrI)) return true;
    return UserBitMasks(cpu) && level == 1 && !(cpu.CCR & CcrUI);
}

// The best request the mask lets through, 0 when none; `anyRequest` tells whether any source
// requests at all.
uint8_t Select(const H83048F& cpu, bool& anyRequest) {
    anyRequest = false;
    uint8_t best = 0;
    int bestLevel = -1;
    for (const Source& s : kSources) {
        if (!Requests(cpu, s)) continue;
        anyRequest = true;
        int level = Level(cpu, s);
        if (level > bestLevel && Unmasked(cpu, level)) {
            best = s.vector;
            bestLevel = level;
        }
    }
    return best;
}

// Exception processing: PC and CCR go to the stack as one long word, the mask bits are set (UI
// too when it serves as a mask), and the handler address comes from the vector table.
void EnterException(H83048F& cpu, uint8_t vector) {
    cpu.ER[7] -= 4;
    cpu.Write32(cpu.ER[7], uint32_t(cpu.CCR) << 24 | (cpu.PC & 0xFFFFFF));
    cpu.CCR |= CcrI;
    if (UserBitMasks(cpu)) cpu.CCR |= CcrUI;
    cpu.PC = cpu.Read32(4u * vector) & 0xFFFFFF;
    cpu.RunState = HandlingException;
    cpu.IdleState = H83048F::Idle::None;
    cpu.ChipStatesDue += ChipExceptionStates(cpu, vector);
}

} // namespace

bool H83048F::RequestChipInterrupt(uint8_t vector) {
    if (vector >= InterruptQueue::kVectors) return false;
    // Traps are taken after the instruction; every other source is read from its flags.
    if (vector >= 8 && vector <= 11) PendingTrap = vector;
    return true;
}

InterruptScan ServeChipInterrupts(H83048F& cpu) {
    if (cpu.PendingTrap) {
        uint8_t trap = cpu.PendingTrap;
        cpu.PendingTrap = 0;
        EnterException(cpu, trap);
        return InterruptScan::Accepted;
    }
    bool anyRequest;
    uint8_t vector = Select(cpu, anyRequest);
    if (vector) {
        EnterException(cpu, vector);
        return InterruptScan::Accepted;
    }
    return anyRequest ? InterruptScan::Masked : InterruptScan::Quiet;
}

bool ChipHoldsBack(const H83048F& cpu, uint8_t vector) {
    for (const Source& s : kSources)
        if (s.vector == vector) return !Unmasked(cpu, Level(cpu, s));
    return false; // NMI and traps are never masked
}

uint8_t AcceptableChipInterrupt(const H83048F& cpu) {
    bool anyRequest;
    return Select(cpu, anyRequest);
}
