// The chip-exact timing of the timer unit and the watchdog: each event at its own state count.

#include "peripherals/chip_timing.h"

#include "core/h83048f.h"
#include "peripherals/adc.h"
#include "peripherals/itu.h"
#include "peripherals/sci_chip.h"

#include <algorithm>

namespace {

constexpr uint32_t kNever = 0xFFFFFFFFu;
constexpr uint32_t kItuCounts = 0x10000;

// --- Timer unit ---

uint8_t Low(int channel, uint8_t offset) {
    return uint8_t(kItuChannelBase[channel] + offset);
}

bool ChannelRuns(const H83048F& cpu, int channel) {
    if (cpu.IoByte(kMstcr) & kMstcrItuStop) return false;
    return (cpu.IoByte(kItuTstr) >> channel & 1) && cpu.Modules.itu[channel].counting;
}

// The state count at which the counter returns to 0: one count after the match it clears on,
// or the overflow past H'FFFF when it does not clear (or was set beyond the match).
uint64_t WrapPoint(const ItuChannelState& ch) {
    uint64_t overflow = uint64_t(kItuCounts) * ch.prescale;
    uint64_t c = ch.count;
    if (ch.clearOnA && c < uint64_t(ch.compareA) + ch.prescale) return ch.compareA + ch.prescale;
    if (ch.clearOnB && c < uint64_t(ch.compareB) + ch.prescale) return ch.compareB + ch.prescale;
    return overflow;
}

// States until the channel's next compare match or wrap, at least 0.
uint64_t ChannelStatesToEvent(const ItuChannelState& ch) {
    uint64_t c = ch.count;
    uint64_t wrap = WrapPoint(ch);
    uint64_t next = wrap > c ? wrap - c : 0;
    if (c < ch.compareA) next = std::min<uint64_t>(next, ch.compareA - c);
    if (c < ch.compareB) next = std::min<uint64_t>(next, ch.compareB - c);
    return next;
}

void AdvanceChannel(H83048F& cpu, int channel, uint64_t states) {
    ItuChannelState& ch = cpu.Modules.itu[channel];
    uint8_t tsrLow = Low(channel, kItuTsr);
    uint8_t tsr = cpu.IoByte(tsrLow);
    for (;;) {
        uint64_t toEvent = ChannelStatesToEvent(ch);
        if (states < toEvent) {
            ch.count += uint32_t(states);
            break;
        }
        uint64_t wrap = WrapPoint(ch);
        uint64_t c = uint64_t(ch.count) + toEvent;
        states -= toEvent;
        if (c >= wrap) {
            if (wrap == uint64_t(kItuCounts) * ch.prescale) tsr |= kItuOvf;
            c = 0;
            // A general register of 0 matches as the counter returns to 0.
        }
        if (c == ch.compareA) tsr |= kItuImfA;
        if (c == ch.compareB) tsr |= kItuImfB;
        ch.count = uint32_t(c);
        // Nothing left to count, and the event at this very state is recorded.
        if (states == 0) break;
    }
    cpu.SetIoWord(Low(channel, kItuTcnt), uint16_t(ch.count / ch.prescale));
    // Raised by the timer itself: the program must read each new flag as 1 before a 0 written
    // to it clears it. The interrupt controller looks at the flags again.
    if (tsr != cpu.IoByte(tsrLow)) {
        ch.status.Raise(cpu.IoByte(tsrLow), tsr);
        cpu.Attention = true;
    }
}

// --- Watchdog ---

constexpr uint8_t kTcsr = 0xA8, kWatchdogCounter = 0xA9;
constexpr uint8_t kOvf = 0x80, kTme = 0x20;
constexpr uint32_t kWatchdogCounts = 256;

bool WatchdogRuns(const H83048F& cpu) {
    return (cpu.IoByte(kTcsr) & kTme) && cpu.Modules.watchdog.divider != 0;
}

uint64_t WatchdogStatesToOverflow(const H83048F& cpu) {
    const WatchdogState& wd = cpu.Modules.watchdog;
    uint64_t overflow = uint64_t(kWatchdogCounts) * wd.divider;
    return overflow > wd.accumulator ? overflow - wd.accumulator : 0;
}

void AdvanceWatchdogExact(H83048F& cpu, uint64_t states) {
    while (WatchdogRuns(cpu)) {
        WatchdogState& wd = cpu.Modules.watchdog;
        uint64_t toOverflow = WatchdogStatesToOverflow(cpu);
        if (states < toOverflow) {
            wd.accumulator += uint32_t(states);
            cpu.IoByte(kWatchdogCounter) = uint8_t(wd.accumulator / wd.divider);
            return;
        }
        states -= toOverflow;
        wd.accumulator = 0;
        cpu.IoByte(kWatchdogCounter) = 0;
        // Through the bus: in watchdog-timer mode the overflow resets the MPU, which ends the
        // run of this advance; in interval mode it raises OVF for WOVI.
        uint8_t tcsr = cpu.IoByte(kTcsr);
        if (!(tcsr & kOvf)) cpu.Write8(cpu.IoAddress(kTcsr), uint8_t(tcsr | kOvf));
        if (cpu.RunState == Resetting || !(cpu.IoByte(kTcsr) & kTme)) return;
        if (states == 0) return;
    }
}

} // namespace

void AdvanceChipTimers(H83048F& cpu, uint32_t states) {
    for (int channel = 0; channel < kItuChannels; ++channel)
        if (ChannelRuns(cpu, channel)) AdvanceChannel(cpu, channel, states);
    AdvanceWatchdogExact(cpu, states);
    AdvanceSciChip(cpu, states);
    AdvanceAdc(cpu, states);
    cpu.Trace.Elapse(states);
    cpu.Bridge.DeliverPending();
}

uint32_t StatesToNextChipEvent(const H83048F& cpu) {
    uint64_t next = kNever;
    for (int channel = 0; channel < kItuChannels; ++channel)
        if (ChannelRuns(cpu, channel))
            next = std::min(next, ChannelStatesToEvent(cpu.Modules.itu[channel]));
    if (WatchdogRuns(cpu)) next = std::min(next, WatchdogStatesToOverflow(cpu));
    next = std::min<uint64_t>(next, SciChipStatesToNextEvent(cpu));
    next = std::min<uint64_t>(next, AdcStatesToNextEvent(cpu));
    return uint32_t(std::min<uint64_t>(next, kNever));
}
