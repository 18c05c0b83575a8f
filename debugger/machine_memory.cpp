#include "debugger/machine_memory.h"

#include "core/h83048f.h"
#include "debugger/bus_address.h"

#include <cstdio>

bool MachineMemory::Read(uint32_t address, uint32_t size, uint8_t* out) const {
    for (uint32_t i = 0; i < size; ++i) {
        // Addresses beyond the mode's space wrap onto it, as the CPU's do.
        uint32_t a = BusAddress(mpu_, address + i);
        bool memory =
            a < mpu_.RomEnd || a - mpu_.RamStart < H83048F::kRamSize || a >= mpu_.IoRegionStart;
        if (!memory) return false;
        out[i] = mpu_.Peek8(a);
    }
    return true;
}

std::string StoreAssignment(H83048F& mpu, const Assignment& assignment) {
    const std::vector<uint8_t>& bytes = assignment.bytes;
    const uint32_t size = uint32_t(bytes.size());
    uint32_t value = 0;
    for (uint8_t b : bytes)
        value = value << 8 | b;
    if (assignment.reg >= 0) {
        if (size == 0 || size > 4 || assignment.reg > 7) return "No register holds this value.";
        uint32_t& er = mpu.ER[assignment.reg];
        const uint32_t mask = size == 4 ? 0xFFFFFFFFu : (1u << (8 * size)) - 1;
        er = (er & ~mask) | (value & mask);
        return "";
    }
    if (!assignment.address) return "Left operand of assignment is not an lvalue.";
    const uint32_t address = *assignment.address;
    for (uint32_t i = 0; i < size; ++i) {
        const uint32_t a = BusAddress(mpu, address + i);
        char text[80];
        if (a < mpu.RomEnd) {
            std::snprintf(text, sizeof text, "Cannot write to address 0x%x: it is in the ROM.", a);
            return text;
        }
        if (!(a - mpu.RamStart < H83048F::kRamSize || a >= mpu.IoRegionStart)) {
            std::snprintf(text, sizeof text, "Cannot access memory at address 0x%x", a);
            return text;
        }
    }
    // One access of the object's width where the bus makes one, so that a 16-bit register of
    // the block sees a word write.
    if (size == 2 && address % 2 == 0) {
        mpu.Write16(address, uint16_t(value));
    } else if (size == 4 && address % 2 == 0) {
        mpu.Write32(address, value);
    } else {
        for (uint32_t i = 0; i < size; ++i)
            mpu.Write8(address + i, bytes[i]);
    }
    return "";
}

FrameRegisters CurrentFrame(const H83048F& mpu) {
    FrameRegisters frame;
    frame.pc = mpu.PC & mpu.AddressMask;
    for (int i = 0; i < 8; ++i)
        frame.er[i] = mpu.ER[i];
    return frame;
}
