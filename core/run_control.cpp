// Run control: how a slice of real time becomes executed instructions, paced against the
// millisecond clock, with elapsed states handed to the timer modules in batches.

#include "core/ops.h"

namespace {

// States in a span of milliseconds, truncated; a span too long for 32 bits saturates.
uint32_t StatesFor(uint32_t ms, double statesPerMs) {
    double states = ms * statesPerMs;
    return states >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(states);
}

} // namespace

uint32_t H83048F::ExecuteInstruction() {
    uint32_t cost = kDecodeTable[Fetch[0]](*this);
    return cost == kUndefined ? SliceBudget : cost;
}

void H83048F::Step() {
    RunSlice(0, true);
}

void H83048F::RunSlice(uint32_t milliseconds, bool singleStep) {
    if (RunState != Running && RunState != HandlingException) return;
    const double statesPerMs = ClockMHz * 1000.0;
    uint32_t budget = uint32_t(milliseconds / 1000.0 * ClockMHz * 1000000.0);

    std::lock_guard<std::timed_mutex> lock(CoreLock);
    SliceBudget = budget;

    if (!singleStep && !MaximumSpeed) {
        uint32_t now = Milliseconds();
        if (TimeBase > now) return;
        // Real time by which this slice starts late goes to the timers, not to the CPU.
        AdvanceTimers(*this, StatesFor(now - TimeBase, statesPerMs));
        // Near the wrap of the 32-bit clock the time base restarts from 0.
        TimeBase = now > 0xFFFFFFFFu - milliseconds ? 0 : now + milliseconds;
    }

    uint32_t total = 0, pending = 0;
    uint64_t instructions = 0;
    for (;;) {
        FetchInstruction(PC);
        bool wasRte = Fetch[0] == 0x56;
        uint32_t cost = ExecuteInstruction();
        ++instructions;
        total += cost;
        pending += cost;
        if (!singleStep && pending >= 1000) {
            AdvanceTimers(*this, pending);
            pending = 0;
        }
        if (!wasRte && RunState == Running) AcceptInterrupt();
        if (singleStep) {
            AdvanceTimers(*this, cost);
            pending = 0;
            break;
        }
        if (total >= budget) break;
    }
    if (pending > 0) AdvanceTimers(*this, pending);
    InstructionCount += instructions;
    StateCount += total;
}
