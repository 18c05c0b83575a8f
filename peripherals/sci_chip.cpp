// The chip's serial channels: frame times on the line, TDRE, TEND, RDRF and overrun.

#include "peripherals/sci_chip.h"

#include "core/h83048f.h"
#include "peripherals/sci.h"
#include "peripherals/serial_bridge.h"

#include <algorithm>

namespace {

constexpr uint32_t kNever = 0xFFFFFFFFu;
constexpr uint8_t kScrTe = 0x20, kScrRe = 0x10;
constexpr uint8_t kSsrTend = 0x04;

uint32_t FrameStates(const H83048F& cpu, int c) {
    return SciFrameStates(cpu.IoByte(SciSmr(c)), cpu.IoByte(SciBrr(c)));
}

// TDR moves into the shift register: TDRE is set again and the frame starts, `offset` states
// after the time the modules have been brought up to.
void StartTransmit(H83048F& cpu, int c, uint32_t offset) {
    SciFrameState& f = cpu.Modules.sciFrames[c];
    f.transmitting = cpu.IoByte(SciTdr(c));
    f.transmitLeft = FrameStates(cpu, c);
    cpu.Trace.FrameStarted(cpu, offset, c, false, f.transmitting);
    RaiseStatusFlags(cpu, c, SsrTdre);
    cpu.IoByte(SciSsr(c)) &= uint8_t(~kSsrTend);
    cpu.Attention = true;
}

void StartReceive(H83048F& cpu, int c, uint32_t offset) {
    SciFrameState& f = cpu.Modules.sciFrames[c];
    if (f.receiveLeft || !(cpu.IoByte(SciScr(c)) & kScrRe)) return;
    std::optional<uint8_t> b = TakeReceivedByte(cpu, c);
    if (!b) return;
    f.receiving = *b;
    f.receiveLeft = FrameStates(cpu, c);
    // While an overrun, framing or parity error stands, the receiver is stopped: the frame
    // passes on the line unseen.
    f.receiveIgnored = cpu.IoByte(SciSsr(c)) & SsrErrors;
    cpu.Trace.FrameStarted(cpu, offset, c, true, f.receiving);
}

void TransmitComplete(H83048F& cpu, int c, uint32_t offset) {
    SendHostByte(cpu, c, cpu.Modules.sciFrames[c].transmitting);
    uint8_t ssr = cpu.IoByte(SciSsr(c));
    if (!(ssr & SsrTdre) && (cpu.IoByte(SciScr(c)) & kScrTe))
        StartTransmit(cpu, c, offset);
    else
        cpu.IoByte(SciSsr(c)) = uint8_t(ssr | kSsrTend);
    cpu.Attention = true;
}

void ReceiveComplete(H83048F& cpu, int c, uint32_t offset) {
    const SciFrameState& f = cpu.Modules.sciFrames[c];
    const uint8_t ssr = cpu.IoByte(SciSsr(c));
    if (f.receiveIgnored || (ssr & SsrErrors)) {
        // Lost: the program must clear ORER, FER and PER before anything more is received.
    } else if (ssr & SsrRdrf) {
        RaiseStatusFlags(cpu, c, SsrOrer);
    } else {
        cpu.IoByte(SciRdr(c)) = f.receiving;
        RaiseStatusFlags(cpu, c, SsrRdrf);
    }
    cpu.Attention = true;
    StartReceive(cpu, c, offset);
}

// Counts `states` off one frame; true when it completes within them.
bool CountDown(uint32_t& left, uint32_t& states) {
    if (left == 0) return false;
    if (states < left) {
        left -= states;
        states = 0;
        return false;
    }
    states -= left;
    left = 0;
    return true;
}

} // namespace

uint32_t SciFrameStates(uint8_t smr, uint8_t brr) {
    uint32_t bits = 1 + ((smr & 0x40) ? 7 : 8) + ((smr & 0x20) ? 1 : 0) + ((smr & 0x08) ? 2 : 1);
    return bits * (32u << (2 * (smr & 3))) * (uint32_t(brr) + 1);
}

void SciChipControlWritten(H83048F& cpu, int c, uint8_t value) {
    cpu.IoByte(SciScr(c)) = value;
    // A receiver just enabled takes in a byte that waits.
    if (value & kScrRe) StartReceive(cpu, c, 0);
}

void SciChipStatusWritten(H83048F& cpu, int c, uint32_t& value) {
    const uint8_t old = cpu.IoByte(SciSsr(c));
    // Writing 0 clears a flag that the program has read as 1 since it was set; writing 1, or 0
    // to a flag it has not seen set, leaves the flag as it is.
    SciReadState& reads = cpu.Modules.sciReads[c];
    uint8_t ssr = reads.status.Written(old, uint8_t(value), SsrClearable);
    bool handedOver = (old & SsrTdre) && !(ssr & SsrTdre);
    if (handedOver) {
        ssr = uint8_t(ssr & ~kSsrTend);
        cpu.Modules.tdrWritten[c] = false;
    }
    value = (value & ~0xFFu) | ssr;
    cpu.IoByte(SciSsr(c)) = ssr;
    if (handedOver && cpu.Modules.sciFrames[c].transmitLeft == 0 &&
        (cpu.IoByte(SciScr(c)) & kScrTe))
        StartTransmit(cpu, c, 0);
    value = (value & ~0xFFu) | cpu.IoByte(SciSsr(c));
}

void SciChipByteWaiting(H83048F& cpu, int c) {
    StartReceive(cpu, c, 0);
}

void AdvanceSciChip(H83048F& cpu, uint32_t states) {
    for (int c = 0; c < 2; ++c) {
        SciFrameState& f = cpu.Modules.sciFrames[c];
        for (uint32_t left = states; CountDown(f.transmitLeft, left);)
            TransmitComplete(cpu, c, states - left);
        for (uint32_t left = states; CountDown(f.receiveLeft, left);)
            ReceiveComplete(cpu, c, states - left);
    }
}

uint32_t SciChipStatesToNextEvent(const H83048F& cpu) {
    uint32_t next = kNever;
    for (const SciFrameState& f : cpu.Modules.sciFrames) {
        if (f.transmitLeft) next = std::min(next, f.transmitLeft);
        if (f.receiveLeft) next = std::min(next, f.receiveLeft);
    }
    return next;
}
