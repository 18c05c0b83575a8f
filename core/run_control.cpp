// Run control: how a slice of real time becomes executed instructions, paced against the
// millisecond clock. The specified behaviour hands elapsed states to the timer modules in
// batches; the chip's behaviour stops at each timed event and lets the CPU sleep.

#include "core/chip_states.h"
#include "core/handlers.h"
#include "core/interrupt_levels.h"
#include "core/slice_work.h"
#include "peripherals/chip_timing.h"
#include "peripherals/sci.h"

#include <algorithm>

namespace {

constexpr uint8_t kRte = 0x56;
constexpr uint32_t kTimerBatch = 1000;
// The chip's behaviour brings the timers up to date at least this often, so that a program
// polling a counter sees it move while no event is due.
constexpr uint32_t kLongestChipStep = 1000;
constexpr uint8_t kSyscrSsby = 0x80;

// States in a span of milliseconds, truncated; a span too long for 32 bits saturates.
uint32_t StatesFor(uint32_t ms, double statesPerMs) {
    double states = ms * statesPerMs;
    return states >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(states);
}

} // namespace

uint32_t H83048F::ExecuteInstruction() {
    if (ChipExact) {
        // Timed before it runs, while the registers still address its operands.
        const uint32_t states = kChipStatesTable[Fetch[0]](*this);
        CounterAccessAt = 0;
        return kDecodeTable[Fetch[0]](*this) == kUndefined ? SliceBudget : states;
    }
    uint32_t cost = kDecodeTable[Fetch[0]](*this);
    return cost == kUndefined ? SliceBudget : cost;
}

void H83048F::Step() {
    RunSlice(0, true);
}

// The specified behaviour: timers in batches of at least 1000 states; the oldest queued request
// is accepted after any instruction but RTE while no handler runs.
uint32_t H83048F::SpecifiedCheckpoint(uint32_t& total, uint32_t& advanced, uint32_t budget) {
    if (total - advanced >= kTimerBatch) {
        AdvanceTimers(*this, total - advanced);
        advanced = total;
    }
    // Pins and bytes of the instruction just executed: it ended at the states not yet handed on.
    if (Trace.Pending()) [[unlikely]]
        Trace.Stamp(*this, total - advanced);
    SleepExecuted = false;
    if (Modules.sciLandDue) [[unlikely]]
        LandReceivedBytes(*this);
    if (Fetch[0] != kRte && RunState == Running) AcceptInterrupt();
    Attention = !Interrupts.Empty();
    return std::min(advanced + kTimerBatch, budget);
}

// The chip's behaviour: the timers are brought up to the current state count, a trap or the
// best unmasked request is taken, and a sleeping CPU skips ahead to the next timed event.
uint32_t H83048F::ChipCheckpoint(uint32_t& total, uint32_t& advanced, uint32_t budget) {
    if (SleepExecuted) {
        SleepExecuted = false;
        IdleState = (Image[SyscrAddress] & kSyscrSsby) ? Idle::SoftwareStandby : Idle::Sleep;
    }
    for (;;) {
        if (total != advanced) {
            AdvanceChipTimers(*this, total - advanced);
            advanced = total;
        }
        if (Trace.Pending()) [[unlikely]]
            Trace.Stamp(*this, 0);
        if (RunState == Resetting) break;
        InterruptScan scan = ServeChipInterrupts(*this);
        // A request held back by the mask is looked at again when CCR or a register changes.
        Attention = scan == InterruptScan::Accepted;
        // Exception processing takes its states before the handler's first instruction.
        total += ChipStatesDue;
        ChipStatesDue = 0;
        if (IdleState == Idle::None || total >= budget) break;
        if (IdleState == Idle::SoftwareStandby) {
            // The clock stops: only a reset or NMI ends software standby.
            total = advanced = budget;
            break;
        }
        // Asleep: nothing executes until the next timed event can raise a request.
        total += std::max(1u, std::min(StatesToNextChipEvent(*this), budget - total));
    }
    if (total >= budget) return total;
    uint32_t next = std::min(StatesToNextChipEvent(*this), kLongestChipStep);
    return total + std::min(next, budget - total);
}

void H83048F::SyncCounters(uint32_t start, uint32_t& advanced, uint32_t limit) {
    const uint32_t at = std::min(start + CounterAccessAt - 1, limit - 1);
    CounterAccessAt = 0;
    if (limit == 0 || at <= advanced) return;
    AdvanceChipTimers(*this, at - advanced);
    advanced = at;
}

void H83048F::AdvanceModules(uint32_t states) {
    if (ChipExact)
        AdvanceChipTimers(*this, states);
    else
        AdvanceTimers(*this, states);
}

void H83048F::StopAfterSleep(uint32_t total, uint32_t& advanced) {
    Checkpoint(total, advanced, total);
    LastStop = StopReason::Sleep;
}

void H83048F::EndSlice(uint32_t total, uint32_t advanced, uint64_t instructions) {
    if (total != advanced) AdvanceModules(total - advanced);
    if (Trace.Pending()) Trace.Stamp(*this, 0);
    InstructionCount += instructions;
    StateCount += total;
}

// The start of every slice, stepped, paced or of a number of states: no stop yet, and the data
// watchpoints armed for its accesses only (never the debugger's between slices) until it ends.
class H83048F::SliceStart {
  public:
    SliceStart(H83048F& mpu, uint32_t budget)
        : armed_(!mpu.Debug.watches.Empty() ? &mpu : nullptr) {
        mpu.SliceBudget = budget;
        mpu.LastStop = StopReason::None;
        mpu.Debug.watchHit.reset();
        if (armed_) [[unlikely]]
            armed_->ArmWatches(true);
    }
    ~SliceStart() {
        if (armed_) armed_->ArmWatches(false);
    }
    SliceStart(const SliceStart&) = delete;
    SliceStart& operator=(const SliceStart&) = delete;

  private:
    H83048F* armed_;
};

void H83048F::RunSlice(uint32_t milliseconds, bool singleStep) {
    if (RunState != Running && RunState != HandlingException) return;
    const double statesPerMs = ClockMHz * 1000.0;
    const uint32_t budget = uint32_t(milliseconds / 1000.0 * ClockMHz * 1000000.0);

    std::lock_guard<std::timed_mutex> lock(CoreLock);
    const SliceStart start(*this, budget);

    if (singleStep) {
        uint32_t cost = 0, advanced = 0;
        if (IdleState == Idle::None) {
            // One instruction, a chance for a pending interrupt, then the timers get its states.
            if (Debug.observer) Debug.observer->Before(*this);
            FetchInstruction(PC);
            if (ChipExact) {
                cost = kChipStatesTable[Fetch[0]](*this);
                if (CounterAccessAt) SyncCounters(0, advanced, StatesToNextChipEvent(*this));
                if (kDecodeTable[Fetch[0]](*this) == kUndefined) cost = SliceBudget;
            } else {
                cost = ExecuteInstruction();
            }
            ++InstructionCount;
            if (Debug.observer) Debug.observer->After(*this);
            if (Debug.watchHit) StopAtWatchpoint();
        }
        if (ChipExact) {
            // A sleeping CPU wakes at the next event that raises a request: a step goes there.
            uint32_t total = cost;
            if (IdleState == Idle::Sleep) total += std::min(StatesToNextChipEvent(*this), 1000000u);
            ChipCheckpoint(total, advanced, total);
            StateCount += total;
            return;
        }
        SleepExecuted = false;
        if (Modules.sciLandDue) LandReceivedBytes(*this);
        if (Fetch[0] != kRte && RunState == Running) AcceptInterrupt();
        AdvanceTimers(*this, cost);
        if (Trace.Pending()) Trace.Stamp(*this, 0);
        StateCount += cost;
        return;
    }

    if (!MaximumSpeed) {
        uint32_t now = Milliseconds();
        if (TimeBase > now) return;
        // Real time by which this slice starts late goes to the timers, not to the CPU.
        AdvanceModules(StatesFor(now - TimeBase, statesPerMs));
        // Near the wrap of the 32-bit clock the time base restarts from 0.
        TimeBase = now > 0xFFFFFFFFu - milliseconds ? 0 : now + milliseconds;
    }

    RunBudget(budget);
}

void H83048F::RunStates(uint32_t states) {
    if (RunState != Running && RunState != HandlingException) return;
    std::lock_guard<std::timed_mutex> lock(CoreLock);
    const SliceStart start(*this, states);
    RunBudget(states);
}

void H83048F::RunBudget(uint32_t budget) {
    // Breakpoints or a debugger run: the watched loop (run_watched.cpp).
    if (Debug.Active()) [[unlikely]]
        return ChipExact ? RunWatchedSlice<true>(budget) : RunWatchedSlice<false>(budget);
    if (ChipExact)
        RunPlainSlice<true>(budget);
    else
        RunPlainSlice<false>(budget);
}

// Flattened: every handler and every bus access is expanded into its dispatch block.
template <bool Chip> [[gnu::flatten]] void H83048F::RunPlainSlice(uint32_t budget) {
    // The loop is threaded: every handler's block ends in its own dispatch jump. The common case
    // (no checkpoint due, nothing asking for attention; one branch tests both) goes straight to
    // the next instruction; everything else takes the checkpoint below, whose behaviour was
    // chosen at reset.
    SliceWork work;
    uint32_t total = 0;    // work.States() at the last checkpoint
    uint32_t advanced = 0; // part of total already handed to the timers
    uint32_t checkpointAt;

#define H8_LABEL_ADDRESS(byte, handler) &&block_##handler,
    static void* const kLabels[256] = {H8_DECODE_TABLE(H8_LABEL_ADDRESS)};
#undef H8_LABEL_ADDRESS

    if constexpr (Chip) {
        // A sleeping CPU stays asleep across slices; the first checkpoint decides.
        checkpointAt = ChipCheckpoint(total, advanced, budget);
        if (IdleState != Idle::None || total >= budget) goto done;
        work.SetStates(total);
    } else {
        checkpointAt = std::min(kTimerBatch, budget);
    }

    FetchInstruction(PC);
    goto* kLabels[Fetch[0]];

#define H8_HANDLER_BLOCK(handler)                                                                  \
    block_##handler : {                                                                            \
        H8_TIMED_INSTRUCTION(handler)                                                              \
        if ((work.States() >= checkpointAt) | Attention) goto checkpoint;                          \
        FetchInstruction(PC);                                                                      \
        goto* kLabels[Fetch[0]];                                                                   \
    }
    H8_HANDLER_LIST(H8_HANDLER_BLOCK)
#undef H8_HANDLER_BLOCK

checkpoint:
    total = work.States();
    if (SleepExecuted && Debug.stopAfterSleep) [[unlikely]] {
        StopAfterSleep(total, advanced);
        goto done;
    }
    checkpointAt = Checkpoint(total, advanced, budget);
    work.SetStates(total);
    if (total < budget && IdleState == Idle::None) {
        FetchInstruction(PC);
        goto* kLabels[Fetch[0]];
    }

done:
    EndSlice(total, advanced, work.Instructions());
}

template void H83048F::RunPlainSlice<false>(uint32_t);
template void H83048F::RunPlainSlice<true>(uint32_t);
