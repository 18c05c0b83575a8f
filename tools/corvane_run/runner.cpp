/*
 * Drives the MPU through emulated time for corvane-run. RunWithSwitches cuts the requested time
 * into slices of at most 20 ms, applies switch events between slices and ends on a breakpoint,
 * SLEEP or watchpoint stop. With realtime it runs each slice through PacedPass, which sleeps
 * toward the wall clock. RunUntilSleep reuses it with the core's stop-after-SLEEP flag set.
 */
#include "tools/corvane_run/runner.h"

#include "board/board_devices.h"
#include "core/h83048f.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr uint32_t kSliceMs = 20;

} // namespace

bool PacedPass(H83048F& mpu, uint32_t sliceMs, uint32_t& last, const SleepFunction& sleep) {
    uint32_t now = mpu.Milliseconds();
    // The pass sleeps only when more than 10 ms remain: with last = 100, now = 105 waits 15 ms,
    // while now = 112 does not sleep and leaves the rest to RunSlice's pacing.
    if (now < last + kSliceMs) {
        uint32_t wait = last + kSliceMs - now;
        if (wait > 10) sleep(wait);
    }
    uint64_t before = mpu.StateCount;
    mpu.RunSlice(sliceMs, false);
    last = now; // the reading taken before any sleep
    // A slice that was not yet due executes no states, so an unchanged StateCount reports it.
    return mpu.StateCount != before;
}

void SleepMilliseconds(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

RunEnd RunUntilSleep(H83048F& mpu, BoardDevices& board, uint32_t milliseconds) {
    // The run loop itself stops right after SLEEP.
    mpu.Debug.stopAfterSleep = true;
    const RunEnd end = RunWithSwitches(mpu, board, milliseconds, {});
    // Cleared afterwards so that later runs of the same MPU do not stop at SLEEP.
    mpu.Debug.stopAfterSleep = false;
    return end;
}

RunEnd RunWithSwitches(H83048F& mpu, BoardDevices& board, uint32_t milliseconds,
                       const std::vector<SwitchEvent>& events, bool realtime,
                       const SleepFunction& sleep) {
    std::vector<SwitchEvent> due = events;
    // A stable sort by time keeps events due at the same moment in command-line order.
    std::stable_sort(due.begin(), due.end(),
                     [](const SwitchEvent& a, const SwitchEvent& b) { return a.atMs < b.atMs; });
    size_t next = 0;
    uint32_t now = 0;
    uint32_t last = mpu.Milliseconds();
    for (;;) {
        for (; next < due.size() && due[next].atMs <= now; ++next) {
            const SwitchEvent& e = due[next];
            if (e.kind == SwitchEvent::Dip)
                board.SetDipSwitch(e.dip);
            else
                board.SetTactSwitch(e.tactSwitch, e.kind == SwitchEvent::Press);
        }
        // Events due exactly at the end still apply before the loop stops; events after it never
        // do.
        if (now >= milliseconds) break;
        uint32_t end = now + std::min(milliseconds - now, kSliceMs);
        // For 50 ms with an event at 30, the slices run 0-20, 20-30 and 30-50.
        if (next < due.size()) end = std::min(end, due[next].atMs);
        if (!realtime) {
            mpu.RunSlice(end - now, false);
        } else if (!PacedPass(mpu, end - now, last, sleep)) {
            // Not due yet, or the MPU is not running (then no pass ever executes).
            if (mpu.GetRunState() != Running && mpu.GetRunState() != HandlingException) break;
            // now is not advanced, so the same slice is tried again.
            continue;
        }
        if (mpu.LastStop == StopReason::Breakpoint) return RunEnd::Breakpoint;
        if (mpu.LastStop == StopReason::Sleep) return RunEnd::Sleep;
        if (mpu.LastStop == StopReason::Watchpoint) return RunEnd::Watchpoint;
        now = end;
    }
    return RunEnd::TimeUp;
}

void TellInterruptsThroughMask(H83048F& mpu) {
    mpu.OnInterruptThroughMask = [](const H83048F::MaskedInterrupt& taken) {
        static bool told = false;
        if (told) return;
        told = true;
        std::fprintf(stderr,
                     "corvane-run: note: interrupt vector %u taken at PC H'%06X while CCR.I = 1; "
                     "the H8/3048F holds it back (--chip-exact runs as the board does)\n",
                     unsigned(taken.vector), unsigned(taken.pc));
    };
}
