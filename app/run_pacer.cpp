#include "app/run_pacer.h"

#include <utility>

RunPacer::RunPacer(Clock clock, Sleep sleep)
    : clock_(std::move(clock)), sleep_(std::move(sleep)), last_(clock_()) {}

void RunPacer::Pass(const std::function<void()>& slice) {
    const uint32_t now = clock_();
    // Both sides wrap with the 32-bit tick, as the comparison always did.
    const uint32_t due = last_ + kSliceMs;
    if (now < due) {
        const uint32_t wait = due - now;
        if (wait > kLongestNoSleepWait) sleep_(wait);
    }
    slice();
    last_ = now;
}
