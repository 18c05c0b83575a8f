#include "trace/vcd_writer.h"

#include <cinttypes>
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

void VcdFile::Stamp(uint64_t state) {
    const uint64_t time = Time(state);
    if (stamped_ && time <= lastTime_) return;
    stamped_ = true;
    lastTime_ = time;
    std::fprintf(out_, "#%" PRIu64 "\n", time);
}

void VcdFile::Change(uint64_t state, int pin, bool level) {
    if (!ids_[pin]) return;
    Stamp(state);
    std::fprintf(out_, "%c%c\n", level ? '1' : '0', ids_[pin]);
}

void VcdFile::End(uint64_t state) {
    Stamp(state);
    std::fflush(out_);
}
