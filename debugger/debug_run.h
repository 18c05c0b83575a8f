#pragma once

#include <cstdint>

class H83048F;

// The debugger's run commands for a stopped MPU: step over, step out and run to an address.
// A command either completes at once (a plain single step) or sets the core's one-off run
// target and leaves the MPU to the caller's ordinary run slices, which serve interrupts as
// always; the slice that arrives at the target (or at a breakpoint on the way) stops with
// H83048F::LastStop set and the target cleared. So a long step keeps a GUI responsive, and
// stopping it early is CancelDebugRun.
enum class DebugRun {
    Done,         // the command completed; the MPU is stopped
    RunUntilStop, // run slices until one reports a stop
};

// Over a call (JSR, BSR) or a TRAPA: runs until control comes back to the next instruction at
// the caller's stack level, so a recursive pass through the same call site does not end it.
// Any other instruction: one single step.
DebugRun StepOver(H83048F& mpu);
// Runs until the current subroutine or interrupt handler returns: the first RTS or RTE that
// pops the stack above its level now; stops at the instruction it returns to.
DebugRun StepOut(H83048F& mpu);
// Runs until the MPU arrives at `address` (run to cursor).
DebugRun RunToAddress(H83048F& mpu, uint32_t address);
// Drops what a command left waiting (the MPU was stopped before it arrived).
void CancelDebugRun(H83048F& mpu);
