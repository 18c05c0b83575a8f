// Run control: how a slice of real time becomes executed instructions, paced against the
// millisecond clock, with elapsed states handed to the timer modules in batches.

#include "core/decode_table.h"
#include "core/ops.h"

namespace {

constexpr uint8_t kRts = 0x54;
constexpr uint8_t kRte = 0x56;
constexpr uint32_t kTimerBatch = 1000;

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
    const uint32_t budget = uint32_t(milliseconds / 1000.0 * ClockMHz * 1000000.0);

    std::lock_guard<std::timed_mutex> lock(CoreLock);
    SliceBudget = budget;
    LastStop = StopReason::None;

    if (singleStep) {
        // One instruction, a chance for a pending interrupt, then the timers get its states.
        if (Debug.observer) Debug.observer->Before(*this);
        FetchInstruction(PC);
        uint32_t cost = ExecuteInstruction();
        if (Debug.observer) Debug.observer->After(*this);
        if (Fetch[0] != kRte && RunState == Running) AcceptInterrupt();
        AdvanceTimers(*this, cost);
        ++InstructionCount;
        StateCount += cost;
        return;
    }

    if (!MaximumSpeed) {
        uint32_t now = Milliseconds();
        if (TimeBase > now) return;
        // Real time by which this slice starts late goes to the timers, not to the CPU.
        AdvanceTimers(*this, StatesFor(now - TimeBase, statesPerMs));
        // Near the wrap of the 32-bit clock the time base restarts from 0.
        TimeBase = now > 0xFFFFFFFFu - milliseconds ? 0 : now + milliseconds;
    }

    // Breakpoints or a debugger run: the watched loop, which looks at every instruction.
    if (Debug.Active()) return RunWatchedSlice(budget);

    // The loop is threaded: every handler's block ends in its own dispatch jump. The common case
    // (no timer batch due, no request queued, budget not spent) goes straight to the next
    // instruction; everything else takes the checkpoint below.
    uint32_t total = 0;    // states executed in this call
    uint32_t advanced = 0; // part of total already handed to the timers
    uint64_t instructions = 0;

#define H8_LABEL_ADDRESS(byte, handler) &&op_##byte,
    static void* const kLabels[256] = {H8_DECODE_TABLE(H8_LABEL_ADDRESS)};
#undef H8_LABEL_ADDRESS

    FetchInstruction(PC);
    goto* kLabels[Fetch[0]];

#define H8_HANDLER_BLOCK(byte, handler)                                                            \
    op_##byte : {                                                                                  \
        uint32_t cost = handler(*this);                                                            \
        total += cost == kUndefined ? budget : cost;                                               \
        ++instructions;                                                                            \
        if (total - advanced >= kTimerBatch || total >= budget || !Interrupts.Empty())             \
            goto checkpoint;                                                                       \
        FetchInstruction(PC);                                                                      \
        goto* kLabels[Fetch[0]];                                                                   \
    }
    H8_DECODE_TABLE(H8_HANDLER_BLOCK)
#undef H8_HANDLER_BLOCK

checkpoint:
    // Timers get elapsed states in batches of at least 1000.
    if (total - advanced >= kTimerBatch) {
        AdvanceTimers(*this, total - advanced);
        advanced = total;
    }
    // No interrupt is accepted right after RTE, nor while a handler runs.
    if (Fetch[0] != kRte && RunState == Running) AcceptInterrupt();
    if (total < budget) {
        FetchInstruction(PC);
        goto* kLabels[Fetch[0]];
    }

    if (total != advanced) AdvanceTimers(*this, total - advanced);
    InstructionCount += instructions;
    StateCount += total;
}

// The slice with breakpoints or a debugger run: the threaded loop again, whose blocks also go
// to the checkpoint when the breakpoint filter matches the next PC. The threaded loop runs its
// checkpoint whenever it could change anything, so running it more often changes nothing. After
// each instruction and its checkpoint, the instruction the MPU arrives at (perhaps an interrupt
// handler's first) is checked before it executes. A run target, a step out or an observer
// need every instruction at the checkpoint.
void H83048F::RunWatchedSlice(uint32_t budget) {
    uint32_t total = 0;
    uint32_t advanced = 0;
    uint64_t instructions = 0;
    bool everyInstruction = Debug.target || Debug.returnAbove || Debug.observer;

#define H8_LABEL_ADDRESS(byte, handler) &&watched_##byte,
    static void* const kLabels[256] = {H8_DECODE_TABLE(H8_LABEL_ADDRESS)};
#undef H8_LABEL_ADDRESS

    if (Debug.observer) Debug.observer->Before(*this);
    FetchInstruction(PC);
    goto* kLabels[Fetch[0]];

#define H8_HANDLER_BLOCK(byte, handler)                                                            \
    watched_##byte : {                                                                             \
        uint32_t cost = handler(*this);                                                            \
        total += cost == kUndefined ? budget : cost;                                               \
        ++instructions;                                                                            \
        if (total - advanced >= kTimerBatch || total >= budget || !Interrupts.Empty() ||           \
            everyInstruction || Debug.breakpoints.MayContain(PC & AddressMask))                    \
            goto checkpoint;                                                                       \
        FetchInstruction(PC);                                                                      \
        goto* kLabels[Fetch[0]];                                                                   \
    }
    H8_DECODE_TABLE(H8_HANDLER_BLOCK)
#undef H8_HANDLER_BLOCK

checkpoint:
    if (Debug.observer) Debug.observer->After(*this);
    if (Debug.returnAbove && (Fetch[0] == kRts || Fetch[0] == kRte) && ER[7] > *Debug.returnAbove) {
        Debug.target = RunTarget{PC & AddressMask, ER[7]};
        Debug.returnAbove.reset();
    }
    if (total - advanced >= kTimerBatch) {
        AdvanceTimers(*this, total - advanced);
        advanced = total;
    }
    if (Fetch[0] != kRte && RunState == Running) AcceptInterrupt();

    {
        const uint32_t pc = PC & AddressMask;
        if (Debug.breakpoints.Contains(pc)) {
            LastStop = StopReason::Breakpoint;
        } else if (Debug.target && pc == Debug.target->address &&
                   ER[7] >= Debug.target->stackAtLeast) {
            LastStop = StopReason::Target;
        }
    }
    if (LastStop != StopReason::None) {
        Debug.ClearOneOffs();
    } else if (total < budget) {
        everyInstruction = Debug.target || Debug.returnAbove || Debug.observer;
        if (Debug.observer) Debug.observer->Before(*this);
        FetchInstruction(PC);
        goto* kLabels[Fetch[0]];
    }

    if (total != advanced) AdvanceTimers(*this, total - advanced);
    InstructionCount += instructions;
    StateCount += total;
}
