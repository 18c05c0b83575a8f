#pragma once

#include "debugger/expression.h"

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

// The CPU's registers as the innermost frame.
FrameRegisters CurrentFrame(const H83048F& mpu);
