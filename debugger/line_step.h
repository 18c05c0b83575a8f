#pragma once

#include "core/debug_stops.h"
#include "debugger/debug_run.h"

#include <cstdint>
#include <optional>
#include <vector>

class DebugInfo;
class H83048F;

// Stepping by source line, as gdb's step, next and until do. A command sets this object as the
// core's instruction observer and leaves the MPU to the caller's ordinary run slices, like the
// instruction-level commands of debug_run.h: interrupts are served meanwhile (a handler that
// interrupts the step runs to its RTE unwatched), and the observer, on arriving where the
// command ends, sets the core's run target there and detaches itself, so the slice stops with
// StopReason::Target. A breakpoint on the way stops first; then, and when the user stops the
// run, Cancel detaches the observer.
class LineStepper final : public InstructionObserver {
  public:
    explicit LineStepper(const DebugInfo& debug) : debug_(debug) {}
    ~LineStepper() = default;
    LineStepper(const LineStepper&) = delete;
    LineStepper& operator=(const LineStepper&) = delete;

    // To the start of the next line: into a call of a function with line information (stopping
    // after its prologue, where a breakpoint on the function goes), over a call of code without
    // any, and back to the caller's next line when the function returns. Where the PC has no
    // line information it is one instruction step.
    DebugRun StepInto(H83048F& mpu);
    // To the start of the next line of this function (or its caller's, when it returns); calls
    // and traps run through.
    DebugRun StepOver(H83048F& mpu);
    // Until the MPU arrives at the first address of `line` of `file` in any function that has
    // code for it (a line without code: the next line that has some). Nullopt, with nothing
    // started, when no such address exists.
    std::optional<DebugRun> RunToLine(H83048F& mpu, int file, uint32_t line);
    // Detaches from the MPU (the run was stopped before the command ended); harmless when idle.
    void Cancel(H83048F& mpu);
    bool Active() const { return attachedTo_ != nullptr; }

    void Before(const H83048F& mpu) override;
    void After(H83048F& mpu) override;

  private:
    enum class Mode { Into, Over, ToLine };
    DebugRun Start(H83048F& mpu, Mode mode);
    void Attach(H83048F& mpu, Mode mode);
    void Arrive(H83048F& mpu, uint32_t pc);
    bool EndsStep(uint32_t pc, uint32_t sp) const;

    const DebugInfo& debug_;
    H83048F* attachedTo_ = nullptr;
    Mode mode_ = Mode::Into;
    // The line being stepped from, and the stack pointer then.
    int file_ = -1, function_ = -1;
    uint32_t line_ = 0, stack_ = 0;
    std::vector<uint32_t> targets_; // run to line: its addresses, sorted
    // Where the next instruction should be, and the stack pointer, after the last one; an
    // instruction elsewhere means an exception was taken in between.
    uint32_t expected_ = 0, expectedStack_ = 0;
    // The instruction now executing: a call or trap, and the address it returns to.
    bool call_ = false, trap_ = false;
    uint32_t returnTo_ = 0, callStack_ = 0;
    // Code run through unwatched until it returns here (a call stepped over, an interrupt).
    std::optional<RunTarget> resume_;
    // A function with line information was entered: its first line after the prologue.
    std::optional<uint32_t> afterPrologue_;
};
