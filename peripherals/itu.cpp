#include "peripherals/itu.h"

#include "core/h83048f.h"

#include <algorithm>
#include <cstdint>

namespace {

// Register values a derivation works from: the image, with the register being written replaced
// by its new value.
struct ItuSettings {
    uint8_t tcr, tier;
    uint16_t gra, grb;
};

uint8_t Low(int channel, uint8_t offset) {
    return uint8_t(kItuChannelBase[channel] + offset);
}

ItuSettings CurrentSettings(const H83048F& cpu, int channel) {
    return {cpu.IoByte(Low(channel, kItuTcr)), cpu.IoByte(Low(channel, kItuTier)),
            cpu.IoWord(Low(channel, kItuGra)), cpu.IoWord(Low(channel, kItuGrb))};
}

// Rebuilds the channel's derived state from its registers. The counted states and the arming
// are kept, so a new prescaler rescales the compare values but not the time already counted.
void Derive(H83048F& cpu, int channel, const ItuSettings& s) {
    ItuChannelState& ch = cpu.Modules.itu[channel];
    ch.prescale = 1;
    ch.counting = (s.tcr & 0x04) == 0; // TPSC2 set selects an external clock, which we lack
    if (ch.counting) ch.prescale = 1u << (s.tcr & 0x03);
    ch.compareA = uint32_t(s.gra) * ch.prescale;
    ch.compareB = uint32_t(s.grb) * ch.prescale;
    uint8_t cclr = (s.tcr >> 5) & 0x03;
    ch.clearOnA = cclr == 1;
    ch.clearOnB = cclr == 2;
    ch.irqA = s.tier & kItuImfA;
    ch.irqB = s.tier & kItuImfB;
    ch.irqOverflow = s.tier & kItuOvf;
}

bool ItuStopped(const H83048F& cpu) {
    return cpu.IoByte(kMstcr) & kMstcrItuStop;
}

void AdvanceChannel(H83048F& cpu, int channel, uint32_t states) {
    ItuChannelState& ch = cpu.Modules.itu[channel];
    // 64 bits: a late paced slice may hand over more states than a 32-bit sum holds.
    uint64_t count = uint64_t(ch.count) + states;
    uint8_t tsrLow = Low(channel, kItuTsr);
    uint8_t tsr = cpu.IoByte(tsrLow);
    // The count at which the counter clears, if it does in this advance.
    uint64_t clearAt = UINT64_MAX;

    if (ch.armedA && count >= ch.compareA) {
        tsr |= kItuImfA;
        ch.armedA = false;
        if (ch.clearOnA) clearAt = ch.compareA;
    }
    if (ch.armedB && count >= ch.compareB) {
        tsr |= kItuImfB;
        ch.armedB = false;
        if (ch.clearOnB) clearAt = std::min<uint64_t>(clearAt, ch.compareB);
    }
    // The counter overflows on reaching H'FFFF counts, so it never shows H'FFFF.
    const uint64_t overflowAt = uint64_t(ch.prescale) * 0xFFFF;
    if (count >= overflowAt) {
        tsr |= kItuOvf;
        clearAt = std::min(clearAt, overflowAt);
    }

    if (clearAt != UINT64_MAX) {
        // The counter restarts at the states past the clearing, so that a periodic channel
        // keeps its period across batches. A period shorter than the batch still gives one
        // match per advance; its phase is kept, the matches in between are lost.
        ch.count = clearAt ? uint32_t((count - clearAt) % clearAt) : 0;
        ch.armedA = ch.armedB = true;
    } else {
        ch.count = uint32_t(count);
    }
    cpu.SetIoWord(Low(channel, kItuTcnt), uint16_t(ch.count / ch.prescale));

    // Through the bus, so that the status reaction requests the enabled interrupts.
    if (tsr != cpu.IoByte(tsrLow)) cpu.Write8(cpu.IoAddress(tsrLow), tsr);
}

} // namespace

void ItuControlWritten(H83048F& cpu, int channel, uint8_t value) {
    if (value == cpu.IoByte(Low(channel, kItuTcr))) return;
    ItuSettings s = CurrentSettings(cpu, channel);
    s.tcr = value;
    Derive(cpu, channel, s);
}

void ItuIoControlWritten(H83048F& cpu, int channel, uint8_t value) {
    // The I/O control itself is not emulated; a change only re-derives the channel.
    if (value == cpu.IoByte(Low(channel, kItuTior))) return;
    Derive(cpu, channel, CurrentSettings(cpu, channel));
}

void ItuInterruptEnableWritten(H83048F& cpu, int channel, uint8_t value) {
    if (value == cpu.IoByte(Low(channel, kItuTier))) return;
    ItuSettings s = CurrentSettings(cpu, channel);
    s.tier = value;
    Derive(cpu, channel, s);
}

void ItuGeneralAWritten(H83048F& cpu, int channel, uint16_t value) {
    if (value == cpu.IoWord(Low(channel, kItuGra))) return;
    ItuSettings s = CurrentSettings(cpu, channel);
    s.gra = value;
    Derive(cpu, channel, s);
}

void ItuGeneralBWritten(H83048F& cpu, int channel, uint16_t value) {
    if (value == cpu.IoWord(Low(channel, kItuGrb))) return;
    ItuSettings s = CurrentSettings(cpu, channel);
    s.grb = value;
    Derive(cpu, channel, s);
}

void ItuCounterWritten(H83048F& cpu, int channel, uint16_t value) {
    // Before the first derivation after a reset the prescale is 0, so the count stays 0.
    ItuChannelState& ch = cpu.Modules.itu[channel];
    ch.count = uint32_t(value) * ch.prescale;
}

void ItuStatusWritten(H83048F& cpu, int channel, uint8_t value) {
    if (ItuStopped(cpu)) return;
    uint8_t old = cpu.IoByte(Low(channel, kItuTsr));
    uint8_t rising = value & ~old;
    if (!rising) return;
    // A flag that rises, whether by a match or by the program writing 1, requests its interrupt
    // when enabled; a flag already set requests nothing until the program clears it.
    const ItuChannelState& ch = cpu.Modules.itu[channel];
    if ((rising & kItuImfA) && ch.irqA) cpu.RequestInterrupt(ItuVectorA(channel));
    if ((rising & kItuImfB) && ch.irqB) cpu.RequestInterrupt(ItuVectorB(channel));
    if ((rising & kItuOvf) && ch.irqOverflow) cpu.RequestInterrupt(ItuVectorOverflow(channel));
}

void ItuChipStatusWritten(H83048F& cpu, int channel, uint32_t& value) {
    const uint8_t tsr = cpu.Modules.itu[channel].status.Written(
        cpu.IoByte(Low(channel, kItuTsr)), uint8_t(value), kItuImfA | kItuImfB | kItuOvf);
    value = (value & ~0xFFu) | tsr;
}

void ItuRegistersRead(H83048F& cpu, uint8_t low, int size) {
    for (int channel = 0; channel < kItuChannels; ++channel) {
        const uint8_t tsr = Low(channel, kItuTsr);
        if (tsr >= low && tsr < low + size) cpu.Modules.itu[channel].status.Read(cpu.IoByte(tsr));
    }
}

void AdvanceItu(H83048F& cpu, uint32_t states) {
    if (ItuStopped(cpu)) return;
    uint8_t tstr = cpu.IoByte(kItuTstr);
    for (int channel = 0; channel < kItuChannels; ++channel) {
        if ((tstr >> channel & 1) && cpu.Modules.itu[channel].counting)
            AdvanceChannel(cpu, channel, states);
    }
}
