#include "debugger/debug_run.h"

#include "core/h83048f.h"
#include "debugger/bus_address.h"
#include "debugger/disassembler.h"

DebugRun StepOver(H83048F& mpu) {
    const uint32_t pc = mpu.PC & mpu.AddressMask;
    const Disassembly d = Disassemble(mpu.GetMemoryImage() + pc, pc);
    if (d.flow != FlowKind::Call && d.flow != FlowKind::Trap) {
        mpu.Step();
        return DebugRun::Done;
    }
    // The call pushes its return address below the stack pointer of now; coming back pops it.
    mpu.Debug.target = RunTarget{(pc + d.length) & mpu.AddressMask, mpu.ER[7]};
    return DebugRun::RunUntilStop;
}

DebugRun StepOut(H83048F& mpu) {
    // The current routine's return address lies at or above the stack pointer; a callee's lies
    // below it, so only the current routine's return pops the stack above this level.
    mpu.Debug.returnAbove = mpu.ER[7];
    return DebugRun::RunUntilStop;
}

DebugRun RunToAddress(H83048F& mpu, uint32_t address) {
    mpu.Debug.target = RunTarget{BusAddress(mpu, address)};
    return DebugRun::RunUntilStop;
}

void CancelDebugRun(H83048F& mpu) {
    mpu.Debug.ClearOneOffs();
}
