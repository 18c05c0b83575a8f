#pragma once

#include "tools/corvane_run/run_options.h"

#include <cstdint>
#include <functional>
#include <vector>

class BoardDevices;
class H83048F;

// How a run ended.
enum class RunEnd {
    TimeUp,     // the emulated time asked for has passed
    Sleep,      // a SLEEP instruction executed (RunUntilSleep)
    Breakpoint, // the MPU arrived at a breakpoint; PC is its address
    Watchpoint, // an instruction accessed a watched range (H83048F::Debug.watchHit)
};

// Runs like RunWithSwitches without events until a SLEEP instruction has executed, the MPU
// arrives at a breakpoint (the first instruction is always executed), or `milliseconds` of
// emulated time have passed. The run stops right after the SLEEP, with the instruction's
// aftermath as a single step has it: the states handed to the timers and, with the standard
// behaviour, a pending interrupt accepted.
RunEnd RunUntilSleep(H83048F& mpu, BoardDevices& board, uint32_t milliseconds);

// Runs the MPU for `milliseconds` of emulated time in RunSlice(20, false) calls (a shorter last
// call for the remainder) and applies the switch events between slices: a slice ends early at the
// next event's moment, so each change takes effect at the emulated time asked for. Events due
// at the same moment are applied in command-line order. A slice that stops at a breakpoint ends
// the run, and so does a SLEEP while the debugger's stopAfterSleep is set.
//
// With `realtime` set, each slice is a pass of Corvane's run loop: the pass reads the core's
// millisecond clock, sleeps through `sleep` only when more than 10 ms remain until 20 ms after
// the previous pass's reading, and calls RunSlice, which the core paces against that clock (a
// call before the slice is due executes nothing and is repeated). The core's maximum-speed
// switch must then be clear.
using SleepFunction = std::function<void(uint32_t milliseconds)>;
void SleepMilliseconds(uint32_t milliseconds);
// One pass of Corvane's run loop as above, running a slice of `sliceMs`; `last` is the clock
// reading of the previous pass. Returns whether the slice executed.
bool PacedPass(H83048F& mpu, uint32_t sliceMs, uint32_t& last,
               const SleepFunction& sleep = SleepMilliseconds);
RunEnd RunWithSwitches(H83048F& mpu, BoardDevices& board, uint32_t milliseconds,
                       const std::vector<SwitchEvent>& events, bool realtime = false,
                       const SleepFunction& sleep = SleepMilliseconds);

// Tells on stderr, once per process, when the specified model takes an interrupt that the
// chip's CCR mask would hold back (firmware that never clears I works here, not on the board).
void TellInterruptsThroughMask(H83048F& mpu);
