// The watchdog timer counts phi states in an accumulator and shows accumulator / divider in its
// counter. An overflow sets OVF in TCSR; in watchdog-timer mode (WT/IT set) that resets the MPU,
// in interval-timer mode it requests WOVI.

#include "peripherals/watchdog.h"

#include "core/h83048f.h"

namespace {

constexpr uint8_t kTcsr = 0xA8, kCounter = 0xA9;
constexpr uint8_t kOvf = 0x80, kWatchdogMode = 0x40, kTme = 0x20;
constexpr uint8_t kWovi = 20;
constexpr uint32_t kDividers[8] = {2, 32, 64, 128, 256, 512, 2048, 4096};

} // namespace

uint8_t WatchdogControlWritten(H83048F& cpu, uint8_t value) {
    bool overflowRaised = (value & kOvf) && !(cpu.IoByte(kTcsr) & kOvf);
    if (overflowRaised && (value & kWatchdogMode)) {
        // A watchdog reset leaves the watchdog as any reset does: TCSR at its reset value and
        // no clock selected, so the restarted firmware finds it stopped, as on the chip.
        cpu.ResetLocked();
        return cpu.IoByte(kTcsr);
    }
    if (overflowRaised) cpu.RequestInterrupt(kWovi);
    cpu.Modules.watchdog.divider = kDividers[value & 7];
    return value;
}

void WatchdogCounterWritten(H83048F& cpu, uint8_t value) {
    cpu.Modules.watchdog.accumulator = uint32_t(value) * cpu.Modules.watchdog.divider;
}

void AdvanceWatchdog(H83048F& cpu, uint32_t states) {
    WatchdogState& wd = cpu.Modules.watchdog;
    uint8_t tcsr = cpu.IoByte(kTcsr);
    if (!(tcsr & kTme) || wd.divider == 0) return;
    uint64_t total = uint64_t(wd.accumulator) + states;
    uint64_t counts = total / wd.divider;
    if (counts == 0) {
        wd.accumulator = uint32_t(total);
        return;
    }
    // The counter overflows when 256 counts have elapsed.
    uint8_t counter = counts > 255 ? 0 : uint8_t(counts);
    uint8_t newTcsr = counts > 255 ? uint8_t(tcsr | kOvf) : tcsr;
    if (cpu.IoByte(kCounter) != counter) cpu.Write8(cpu.IoAddress(kCounter), counter);
    if (cpu.IoByte(kTcsr) != newTcsr) cpu.Write8(cpu.IoAddress(kTcsr), newTcsr);
    // An overflow discards the excess states.
    if (wd.accumulator != 0) wd.accumulator = uint32_t(total);
}

uint32_t WatchdogPasswordWrite(H83048F& cpu, uint32_t word) {
    uint8_t data = uint8_t(word);
    switch ((word >> 8) & 0xFF) {
    case 0xA5: {
        uint8_t stored = WatchdogControlWritten(cpu, data);
        return uint32_t(stored) << 8 | cpu.IoByte(kCounter);
    }
    case 0x5A: WatchdogCounterWritten(cpu, data); return uint32_t(cpu.IoByte(kTcsr)) << 8 | data;
    default: {
        // Any other word reaches TCSR's reaction with its low byte, like every word write to a
        // byte register.
        uint8_t stored = WatchdogControlWritten(cpu, data);
        return stored == data ? word : uint32_t(cpu.IoByte(kTcsr)) << 8 | cpu.IoByte(kCounter);
    }
    }
}
