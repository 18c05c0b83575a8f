#include "trace/vcd_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace {

struct Unit {
    const char* name;
    double ps;
};
constexpr Unit kUnits[] = {{"1ns", 1000},  {"100ps", 100}, {"10ps", 10},  {"1ps", 1},
                           {"100fs", 0.1}, {"10fs", 0.01}, {"1fs", 0.001}};

} // namespace

VcdFile::VcdFile(std::FILE* out, double clockMHz, const std::vector<int>& pins)
    : out_(out), statePs_(1e6 / clockMHz) {
    timescale_ = "1ps";
    for (const Unit& unit : kUnits) {
        const double units = statePs_ / unit.ps;
        if (std::fabs(units - std::round(units)) < 1e-6) {
            timescale_ = unit.name;
            unitsPerState_ = uint64_t(std::llround(units));
            break;
        }
    }
    std::fprintf(out_,
                 "$version Corvane line trace $end\n$timescale %s $end\n"
                 "$scope module board $end\n",
                 timescale_.c_str());
    char id = '!';
    for (int pin : pins) {
        ids_[pin] = id;
        std::fprintf(out_, "$var wire 1 %c %s $end\n", id++, PinText(pin).c_str());
    }
    std::fprintf(out_, "$upscope $end\n$enddefinitions $end\n");
}

uint64_t VcdFile::Time(uint64_t state) const {
    if (unitsPerState_) return state * unitsPerState_;
    return uint64_t(std::llround(double(state) * statePs_));
}

VcdFile::~VcdFile() {
    WriteOut();
}

// A busy pin makes millions of lines: they are formatted by hand into a buffer that goes out
// in large writes.
void VcdFile::WriteOut() {
    if (used_) std::fwrite(buffer_, 1, used_, out_);
    used_ = 0;
}

void VcdFile::Stamp(uint64_t state) {
    const uint64_t time = Time(state);
    if (stamped_ && time <= lastTime_) return;
    stamped_ = true;
    lastTime_ = time;
    // The digits go straight into the buffer, from the last, two at a time.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930"
        "31323334353637383940414243444546474849505152535455565758596061"
        "62636465666768697071727374757677787980818283848586878889909192"
        "93949596979899";
    static constexpr auto kPowers = [] {
        std::array<uint64_t, 20> powers{};
        uint64_t power = 1;
        for (uint64_t& p : powers) {
            p = power;
            power *= 10;
        }
        return powers;
    }();
    // log10 from log2 (1233 / 4096 is just above log10 2), one below where a power of ten is
    // not yet reached.
    const int estimate = std::bit_width(time | 1) * 1233 >> 12;
    const int length = std::max(1, estimate + 1 - (time < kPowers[estimate] ? 1 : 0));
    char* out = buffer_ + used_;
    out[0] = '#';
    out[length + 1] = '\n';
    char* p = out + length + 1;
    auto putPair = [&p](uint32_t pair) {
        *--p = kPairs[pair * 2 + 1];
        *--p = kPairs[pair * 2];
    };
    // Eight digits a 64-bit division, the rest in 32 bits, whose divisions are cheaper.
    uint64_t wide = time;
    while (wide >= 100'000'000) {
        uint32_t low = uint32_t(wide % 100'000'000);
        wide /= 100'000'000;
        for (int i = 0; i < 4; ++i, low /= 100)
            putPair(low % 100);
    }
    uint32_t rest = uint32_t(wide);
    for (; rest >= 100; rest /= 100)
        putPair(rest % 100);
    if (rest >= 10) {
        putPair(rest);
    } else {
        *--p = char('0' + rest);
    }
    used_ += size_t(length) + 2;
}

void VcdFile::Change(uint64_t state, int pin, bool level) {
    if (!ids_[pin]) return;
    Stamp(state);
    char* out = buffer_ + used_;
    out[0] = level ? '1' : '0';
    out[1] = ids_[pin];
    out[2] = '\n';
    used_ += 3;
    if (used_ >= kBufferSize) WriteOut();
}

void VcdFile::End(uint64_t state) {
    Stamp(state);
    WriteOut();
    std::fflush(out_);
}
