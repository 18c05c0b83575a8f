// Run control with breakpoints or a debugger run: the watched form of the run loop, which
// run_control.cpp's RunSlice takes instead of its plain loop while any is set.

#include "core/handlers.h"
#include "core/slice_work.h"
#include "peripherals/chip_timing.h"

namespace {

constexpr uint8_t kRts = 0x54;
constexpr uint8_t kRte = 0x56;

} // namespace

// The threaded loop again, whose blocks also go to the checkpoint when the next PC leaves the
// gap between breakpoints that the last checkpoint found. The checkpoint may run after any
// instruction without changing what the MPU does (it brings the timers up to the states
// executed, at the same instruction boundaries as the plain loop's), so running it more often
// changes nothing. After each instruction and its checkpoint, the instruction the MPU arrives at
// (perhaps an interrupt handler's first) is checked before it executes. A run target, a step
// out or an observer need every instruction at the checkpoint.
template <bool Chip> [[gnu::flatten]] void H83048F::RunWatchedSlice(uint32_t budget) {
    SliceWork work;
    uint32_t total = 0;    // work.States() at the last checkpoint
    uint32_t advanced = 0; // part of total already handed to the timers
    uint32_t checkpointAt = 0;
    // Addresses holding no breakpoint around the PC, found again at every checkpoint; empty
    // until the first.
    BreakpointSet::Gap gap{0, 0};

#define H8_LABEL_ADDRESS(byte, handler) &&watched_##handler,
    static void* const kLabels[256] = {H8_DECODE_TABLE(H8_LABEL_ADDRESS)};
#undef H8_LABEL_ADDRESS

    if (Chip) {
        // A sleeping CPU stays asleep across slices; the first checkpoint decides. An interrupt
        // it takes is an arrival at the handler.
        const uint32_t startPc = PC;
        checkpointAt = ChipCheckpoint(total, advanced, budget);
        if (IdleState != Idle::None || total >= budget) goto done;
        work.SetStates(total);
        if (PC != startPc) goto arrived;
    }
    // (The standard behaviour's first checkpoint, after the first instruction, sets the real
    // checkpoint.)

next:
    // A run target, a step out or an observer look at every instruction.
    if (Debug.target || Debug.returnAbove || Debug.observer) checkpointAt = 0;
    if (Debug.observer) Debug.observer->Before(*this);
    FetchInstruction(PC);
    goto* kLabels[Fetch[0]];

#define H8_HANDLER_BLOCK(handler)                                                                  \
    watched_##handler : {                                                                          \
        H8_TIMED_INSTRUCTION(handler)                                                              \
        if ((work.States() >= checkpointAt) | Attention | !gap.Holds(PC & AddressMask))            \
            goto checkpoint;                                                                       \
        FetchInstruction(PC);                                                                      \
        goto* kLabels[Fetch[0]];                                                                   \
    }
    H8_HANDLER_LIST(H8_HANDLER_BLOCK)
#undef H8_HANDLER_BLOCK

checkpoint:
    total = work.States();
    if (Debug.observer) Debug.observer->After(*this);
    if (SleepExecuted && Debug.stopAfterSleep) {
        StopAfterSleep(total, advanced);
        goto done;
    }
    if (Debug.returnAbove && (Fetch[0] == kRts || Fetch[0] == kRte) && ER[7] > *Debug.returnAbove) {
        Debug.target = RunTarget{PC & AddressMask, ER[7]};
        Debug.returnAbove.reset();
    }
    checkpointAt = Checkpoint(total, advanced, budget);
    work.SetStates(total);
    // A watched access stops after its instruction (and any interrupt taken after it).
    if (Debug.watchHit) {
        StopAtWatchpoint();
        goto done;
    }
    // A sleeping CPU has not arrived anywhere yet.
    if (IdleState != Idle::None) goto done;

arrived:
    if (const uint32_t pc = PC & AddressMask; Debug.breakpoints.Contains(pc)) {
        LastStop = StopReason::Breakpoint;
    } else if (Debug.target && pc == Debug.target->address && ER[7] >= Debug.target->stackAtLeast) {
        LastStop = StopReason::Target;
    }
    if (LastStop != StopReason::None) {
        Debug.ClearOneOffs();
        goto done;
    }
    gap = Debug.breakpoints.GapAround(PC & AddressMask);
    if (total < budget) goto next;

done:
    EndSlice(total, advanced, work.Instructions());
}

template void H83048F::RunWatchedSlice<false>(uint32_t);
template void H83048F::RunWatchedSlice<true>(uint32_t);
