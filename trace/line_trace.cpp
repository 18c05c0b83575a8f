#include "trace/line_trace.h"

#include "core/h83048f.h"
#include "peripherals/ports.h"
#include "peripherals/sci.h"
#include "trace/pins.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr int kPort9 = 8;
constexpr uint8_t kScrTe = 0x20, kScrRe = 0x10;

// The ports whose pins a write to a register at H'FFFC0 + index may change: their DDR or DR,
// and for SCR0 and SCR1 (which hand P9's serial pins to the SCI) port 9.
constexpr int kRegisterSpan = 0xD6 - 0xC0 + 1;
constexpr auto kPortsOfRegister = [] {
    std::array<uint16_t, kRegisterSpan> ports{};
    for (int port = 0; port < kPortCount; ++port)
        for (uint8_t low : {kPortRegisters[port].ddr, kPortRegisters[port].dr})
            if (low >= 0xC0) ports[low - 0xC0] |= uint16_t(1u << port);
    return ports;
}();

// The first pin of each port.
constexpr auto kFirstPins = [] {
    std::array<uint8_t, kPortCount> first{};
    for (int port = 0; port < kPortCount; ++port)
        first[port] = uint8_t(PortFirstPin(port));
    return first;
}();

} // namespace

bool SerialFrame::Bit(int i) const {
    if (i == 0) return false;
    if (i <= dataBits) return data >> (i - 1) & 1;
    if (parity && i == dataBits + 1) {
        const uint8_t mask = uint8_t((1u << dataBits) - 1);
        const bool odd = __builtin_popcount(data & mask) & 1;
        // Even parity makes the count of ones even, odd parity odd.
        return parity == 2 ? odd : !odd;
    }
    return true;
}

SerialFrame FrameFor(uint8_t smr, uint8_t brr, uint64_t start, int channel, bool receive,
                     uint8_t data) {
    SerialFrame f;
    f.start = start;
    f.bitStates = (32u << (2 * (smr & 3))) * (uint32_t(brr) + 1);
    f.channel = uint8_t(channel);
    f.receive = receive;
    f.dataBits = (smr & 0x40) ? 7 : 8;
    f.data = uint8_t(data & ((1u << f.dataBits) - 1));
    f.parity = !(smr & 0x20) ? 0 : (smr & 0x10) ? 1 : 2;
    f.stopBits = (smr & 0x08) ? 2 : 1;
    return f;
}

void LineTrace::Attach(H83048F& cpu, TraceSink* sink) {
    sink_ = sink;
    pending_ = false;
    dirtyPorts_ = 0;
    bytes_.clear();
    if (!sink_) return;
    for (auto& line : lineFree_)
        line[0] = line[1] = std::max(line[0], clock_);
    for (int port = 0; port < kPortCount; ++port)
        EmitPort(cpu, port, clock_, true);
}

void LineTrace::MarkRegister(uint8_t low) {
    uint16_t ports = 0;
    if (low >= 0xC0 && low <= 0xD6)
        ports = kPortsOfRegister[low - 0xC0];
    else if (low == SciScr(0) || low == SciScr(1))
        ports = uint16_t(1u << kPort9);
    if (!ports) return;
    dirtyPorts_ |= ports;
    pending_ = true;
}

uint8_t LineTrace::PortLevels(const H83048F& cpu, int port) const {
    const uint8_t ddr = PortDirection(cpu, port);
    uint8_t levels = uint8_t((PortData(cpu, port) & ddr) | (inputs_[port] & ~ddr));
    if (port == kPort9) {
        // A channel's transmitter and receiver own TxD and RxD; their lines idle high.
        for (int c = 0; c < 2; ++c) {
            const uint8_t scr = cpu.IoByte(SciScr(c));
            if (scr & kScrTe) levels |= uint8_t(1u << c);
            if (scr & kScrRe) levels |= uint8_t(4u << c);
        }
    }
    return levels;
}

void LineTrace::EmitPort(const H83048F& cpu, int port, uint64_t at, bool all) {
    const uint8_t now = PortLevels(cpu, port);
    const uint8_t pins = uint8_t((1u << PortPinCount(port)) - 1);
    uint8_t changed = uint8_t((all ? 0xFF : now ^ levels_[port]) & pins);
    levels_[port] = now;
    for (; changed; changed &= uint8_t(changed - 1)) {
        const int b = __builtin_ctz(changed);
        sink_->PinChanged(at, kFirstPins[port] + b, now >> b & 1);
    }
}

void LineTrace::QueueByte(const H83048F& cpu, int channel, bool receive, uint8_t data) {
    bytes_.push_back(QueuedByte{uint8_t(channel), data, cpu.IoByte(SciSmr(channel)),
                                cpu.IoByte(SciBrr(channel)), receive});
    pending_ = true;
}

void LineTrace::Emit(SerialFrame frame) {
    // A frame never overlaps the one before it on the same line.
    uint64_t& free = lineFree_[frame.channel][frame.receive];
    frame.start = std::max(frame.start, free);
    free = frame.End();
    sink_->FrameOnLine(frame);
}

void LineTrace::FrameStarted(const H83048F& cpu, uint32_t offset, int channel, bool receive,
                             uint8_t data) {
    if (!sink_) return;
    Emit(FrameFor(cpu.IoByte(SciSmr(channel)), cpu.IoByte(SciBrr(channel)), clock_ + offset,
                  channel, receive, data));
}

void LineTrace::Stamp(const H83048F& cpu, uint32_t lag) {
    pending_ = false;
    if (!sink_) {
        dirtyPorts_ = 0;
        bytes_.clear();
        return;
    }
    const uint64_t at = clock_ + lag;
    for (uint16_t dirty = std::exchange(dirtyPorts_, 0); dirty; dirty &= uint16_t(dirty - 1))
        EmitPort(cpu, __builtin_ctz(dirty), at, false);
    for (const QueuedByte& b : bytes_)
        Emit(FrameFor(b.smr, b.brr, at, b.channel, b.receive, b.data));
    bytes_.clear();
}
