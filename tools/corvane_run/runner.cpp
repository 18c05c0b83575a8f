#include "tools/corvane_run/runner.h"

#include "core/h83048f.h"

#include <algorithm>

namespace {

constexpr uint32_t kSliceMs = 20;

// SLEEP is H'0180 (the low nibble of its second byte is ignored).
bool IsSleepAt(const H83048F& mpu, uint32_t pc) {
    return mpu.Read8(pc) == 0x01 && (mpu.Read8(pc + 1) & 0xF0) == 0x80;
}

} // namespace

void RunFor(H83048F& mpu, uint32_t milliseconds) {
    while (milliseconds > 0) {
        uint32_t slice = std::min(milliseconds, kSliceMs);
        mpu.RunSlice(slice, false);
        milliseconds -= slice;
    }
}

bool RunUntilSleep(H83048F& mpu, uint32_t milliseconds) {
    const uint64_t limit = uint64_t(double(milliseconds) * mpu.GetClock() * 1000.0);
    const uint64_t start = mpu.StateCount;
    while (mpu.StateCount - start < limit) {
        bool sleep = IsSleepAt(mpu, mpu.PC);
        uint64_t before = mpu.StateCount;
        mpu.Step();
        if (mpu.StateCount != before) {
            if (sleep) return true;
            continue;
        }
        // No state passed: an undefined instruction stalls the MPU (or the core is not
        // running). A slice then spends its whole budget there, as the run loop would.
        uint64_t left = limit - (mpu.StateCount - start);
        uint32_t ms = uint32_t(std::min<uint64_t>(kSliceMs, left / (mpu.GetClock() * 1000.0) + 1));
        mpu.RunSlice(ms, false);
        if (mpu.StateCount == before) return false; // not running at all
    }
    return false;
}
