#pragma once

#include "debugger/expression.h"

#include <string>

class H83048F;

// The MPU's memory for the debugger: the internal ROM, the internal RAM (while enabled) and
// the on-chip register area as the memory image holds them. Reading never reaches a peripheral,
// so it has no side effects; any other address is no memory.
class MachineMemory final : public TargetMemory {
  public:
    explicit MachineMemory(const H83048F& mpu) : mpu_(mpu) {}
    bool Read(uint32_t address, uint32_t size, uint8_t* out) const override;

  private:
    const H83048F& mpu_;
};

// Stores what a debugger assignment gives: into memory as the CPU's own write would store it
// (a register of the block reacts as to a MOV), or into the low bytes of a CPU register. The
// on-chip ROM and addresses that are no memory are refused. Returns "" or the reason.
std::string StoreAssignment(H83048F& mpu, const Assignment& assignment);

// The CPU's registers as the innermost frame.
FrameRegisters CurrentFrame(const H83048F& mpu);
