// The emulated MPU executing arbitrary memory contents in every MCU mode, from arbitrary
// register values: every slice and step returns, nothing faults on the host, and nothing is
// read or written outside the memory image (AddressSanitizer watches the image's bounds; its
// padding bytes, which the bus may read but never stores to, must stay zero).
//
// Input: mode, flags, clock, ER0-ER7, PC, CCR, then memory contents, which fill the on-chip
// ROM from address 0 (the vector table first), the on-chip RAM and the register block.

#include "core/h83048f.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

struct Reader {
    const uint8_t* data;
    size_t size;
    uint8_t Byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    uint32_t Long() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | Byte();
        return v;
    }
};

enum : uint8_t {
    FlagMaximumSpeed = 0x01,
    FlagResetPc = 0x02,   // keep the PC read from the reset vector
    FlagSteps = 0x04,     // single steps before the slices
    FlagResetAgain = 0x08 // a reset between the slices, as the user may press
};

// One core for the whole run: constructing one per input would clear 16 Mbytes every time.
// After each input the part of the image its mode could reach is cleared again.
H83048F& Core() {
    static H83048F* cpu = new H83048F(16.0);
    return *cpu;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    H83048F& cpu = Core();
    Reader in{data, size};
    cpu.McuMode = 1 + in.Byte() % 7;
    const uint8_t flags = in.Byte();
    cpu.SetClock(1.0 + in.Byte() % 16);
    uint32_t registers[8];
    for (uint32_t& r : registers)
        r = in.Long();
    const uint32_t pc = in.Long();
    const uint8_t ccr = in.Byte();

    cpu.MaximumSpeed = flags & FlagMaximumSpeed;
    // A millisecond clock that advances by a fixed step per reading, so paced slices run too.
    cpu.Milliseconds = [now = uint32_t(0)]() mutable { return now += 7; };
    cpu.StandbyFlag = 0;
    cpu.TimeBase = 0;
    cpu.Reset(); // sets the address map of the mode
    uint8_t* image = cpu.GetMemoryImage();
    const uint32_t spaceSize = cpu.AddressMask + 1;
    // Memory contents: ROM from 0, then RAM, then the top page with the register block.
    const size_t romBytes = std::min<size_t>(in.size, 0x20000);
    std::memcpy(image, in.data, romBytes);
    std::memcpy(image + cpu.RamStart, in.data, std::min<size_t>(in.size, cpu.kRamSize));
    const uint32_t topPage = cpu.AddressMask & 0xFFFF00;
    const size_t ioBytes = std::min<size_t>(in.size, 0x100);
    std::memcpy(image + topPage, in.data + (in.size - ioBytes), ioBytes);

    // Reset once more so that the vectors and registers just stored take effect, then set the
    // registers the input asks for.
    cpu.Reset();
    std::memcpy(cpu.ER, registers, sizeof registers);
    if (!(flags & FlagResetPc)) cpu.PC = pc;
    cpu.CCR = ccr;

    if (flags & FlagSteps)
        for (int i = 0; i < 16; ++i)
            cpu.Step();
    for (int slice = 0; slice < 3; ++slice) {
        cpu.RunSlice(1, false);
        if (slice == 1 && (flags & FlagResetAgain)) cpu.Reset();
    }
    for (uint32_t i = 0; i < kImagePadding; ++i)
        if (image[kImageSize + i] != 0) Fail("a byte was stored beyond the image");
    const int32_t state = cpu.GetRunState();
    if (state != Running && state != HandlingException) Fail("the MPU was left in no run state");

    // The next input starts from a zero image: clear all that this mode's space could reach.
    std::memset(image, 0, spaceSize);
    return 0;
}
