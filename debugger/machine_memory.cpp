#include "debugger/machine_memory.h"

#include "core/h83048f.h"

bool MachineMemory::Read(uint32_t address, uint32_t size, uint8_t* out) const {
    for (uint32_t i = 0; i < size; ++i) {
        // Addresses beyond the mode's space wrap onto it, as the CPU's do.
        uint32_t a = (address + i) & mpu_.AddressMask;
        bool memory =
            a < mpu_.RomEnd || a - mpu_.RamStart < H83048F::kRamSize || a >= mpu_.IoRegionStart;
        if (!memory) return false;
        out[i] = mpu_.Read8(a);
    }
    return true;
}

FrameRegisters CurrentFrame(const H83048F& mpu) {
    FrameRegisters frame;
    frame.pc = mpu.PC & mpu.AddressMask;
    for (int i = 0; i < 8; ++i)
        frame.er[i] = mpu.ER[i];
    return frame;
}
