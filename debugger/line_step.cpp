#include "debugger/line_step.h"

#include "core/h83048f.h"
#include "debugger/debug_info.h"
#include "debugger/disassembler.h"

#include <algorithm>

DebugRun LineStepper::StepInto(H83048F& mpu) {
    return Start(mpu, Mode::Into);
}

DebugRun LineStepper::StepOver(H83048F& mpu) {
    return Start(mpu, Mode::Over);
}

std::optional<DebugRun> LineStepper::RunToLine(H83048F& mpu, int file, uint32_t line) {
    targets_ = debug_.AddressesOfLine(file, line);
    if (targets_.empty()) return std::nullopt;
    std::sort(targets_.begin(), targets_.end());
    Attach(mpu, Mode::ToLine);
    return DebugRun::RunUntilStop;
}

DebugRun LineStepper::Start(H83048F& mpu, Mode mode) {
    const DebugLine* line = debug_.LineAt(mpu.PC & mpu.AddressMask);
    if (!line) {
        mpu.Step();
        return DebugRun::Done;
    }
    file_ = line->file;
    line_ = line->line;
    function_ = line->function;
    stack_ = mpu.ER[7];
    Attach(mpu, mode);
    return DebugRun::RunUntilStop;
}

void LineStepper::Attach(H83048F& mpu, Mode mode) {
    Cancel(mpu);
    mode_ = mode;
    expected_ = mpu.PC & mpu.AddressMask;
    expectedStack_ = mpu.ER[7];
    call_ = trap_ = false;
    resume_.reset();
    afterPrologue_.reset();
    mpu.Debug.ClearOneOffs();
    mpu.Debug.observer = this;
    attachedTo_ = &mpu;
}

void LineStepper::Cancel(H83048F& mpu) {
    if (mpu.Debug.observer == this) mpu.Debug.observer = nullptr;
    attachedTo_ = nullptr;
}

void LineStepper::Before(const H83048F& mpu) {
    if (resume_) return;
    const uint32_t pc = mpu.PC & mpu.AddressMask;
    if (pc != expected_) {
        // An exception was taken after the last instruction: its handler runs through, back to
        // where the step was.
        resume_ = RunTarget{expected_, expectedStack_};
        return;
    }
    const Disassembly d = Disassemble(mpu.Image.get() + pc, pc);
    call_ = d.flow == FlowKind::Call;
    trap_ = d.flow == FlowKind::Trap;
    returnTo_ = (pc + d.length) & mpu.AddressMask;
    callStack_ = mpu.ER[7];
}

void LineStepper::After(H83048F& mpu) {
    const uint32_t pc = mpu.PC & mpu.AddressMask;
    const uint32_t sp = mpu.ER[7];
    expected_ = pc;
    expectedStack_ = sp;
    if (resume_) {
        if (pc != resume_->address || sp < resume_->stackAtLeast) return;
        resume_.reset();
        // Arrived back by a return: the call (or the interrupted instruction) is over.
        call_ = trap_ = false;
    }
    const bool call = call_, trap = trap_;
    call_ = trap_ = false;

    if (mode_ == Mode::ToLine) {
        if (std::binary_search(targets_.begin(), targets_.end(), pc)) Arrive(mpu, pc);
        return;
    }
    if (trap || (call && mode_ == Mode::Over)) {
        resume_ = RunTarget{returnTo_, callStack_};
        return;
    }
    if (call) {
        const DebugFunction* function = debug_.FunctionAt(pc);
        if (!function || !debug_.LineAt(pc)) {
            resume_ = RunTarget{returnTo_, callStack_};
            return;
        }
        afterPrologue_ = debug_.BreakAddressOf(*function).value_or(pc);
    }
    if (afterPrologue_) {
        if (pc == *afterPrologue_) Arrive(mpu, pc);
        return;
    }
    if (EndsStep(pc, sp)) Arrive(mpu, pc);
}

// The step ends at the first address of a line other than the one it left, or of the same line
// in an outer frame (a return into a caller on that line); code without line information (the
// startup code main returns to) ends it too.
bool LineStepper::EndsStep(uint32_t pc, uint32_t sp) const {
    const DebugLine* line = debug_.LineAt(pc);
    if (!line) return true;
    if (line->address != pc) return false;
    return line->line != line_ || line->file != file_ || line->function != function_ || sp > stack_;
}

void LineStepper::Arrive(H83048F& mpu, uint32_t pc) {
    // The slice's check of the target, right after this, stops there; an interrupt accepted in
    // between returns to it at the same stack level.
    mpu.Debug.target = RunTarget{pc, mpu.ER[7]};
    Cancel(mpu);
}
