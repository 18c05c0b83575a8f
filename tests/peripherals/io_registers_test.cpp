#include "core/h83048f.h"
#include "peripherals/io_registers.h"

#include <gtest/gtest.h>

namespace {

H83048F& ResetIn(H83048F& cpu, int mode) {
    cpu.McuMode = mode;
    cpu.Reset();
    return cpu;
}

struct ResetCase {
    uint8_t low;
    uint8_t byMode[7]; // modes 1 to 7
};

// Registers whose reset value depends on the mode, plus a few fixed ones around them.
const ResetCase kResetCases[] = {
    {0x40, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00}}, // flash memory control
    {0xC0, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00}}, // P1DDR
    {0xC1, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00}}, // P2DDR
    {0xC8, {0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xF0, 0xF0}}, // P5DDR
    {0xC9, {0xF8, 0xF8, 0xF8, 0xF8, 0xF8, 0x80, 0x80}}, // P6DDR
    {0xCD, {0xF0, 0xF0, 0xF0, 0xF0, 0xE0, 0xE0, 0xE0}}, // P8DDR
    {0xD1, {0x00, 0x00, 0x80, 0x80, 0x00, 0x80, 0x00}}, // PADDR
    {0xEC, {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0x00}}, // ABWCR
    {0xF1, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}}, // MDCR
    {0xF2, {0x0B, 0x0B, 0x0B, 0x0B, 0x0B, 0x0B, 0x0B}}, // SYSCR
    {0x64, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}}, // TCR0
    {0x9A, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}, // GRB4 high
    {0xA8, {0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18}}, // watchdog TCSR
    {0xBC, {0x84, 0x84, 0x84, 0x84, 0x84, 0x84, 0x84}}, // SSR1
    {0xB6, {0xF2, 0xF2, 0xF2, 0xF2, 0xF2, 0xF2, 0xF2}}, // SCMR
    {0xDB, {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}}, // P5PCR
    {0xE9, {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F}}, // ADCR
};

TEST(IoRegisterReset, ValuesByMode) {
    for (int mode = 1; mode <= 7; ++mode) {
        H83048F cpu(16.0);
        ResetIn(cpu, mode);
        uint32_t page = mode == 3 || mode == 4 || mode == 6 ? 0xFFFF00 : 0x0FFF00;
        for (const ResetCase& c : kResetCases)
            EXPECT_EQ(cpu.Image[page | c.low], c.byMode[mode - 1])
                << "mode " << mode << " register H'FF" << std::hex << int(c.low);
    }
}

TEST(IoRegisterReset, WrittenRegistersReturnToResetValuesOthersKeepTheirBytes) {
    H83048F cpu(16.0);
    ResetIn(cpu, 7);
    cpu.Write8(0x0FFFF9, 0x77); // IPRB
    cpu.Image[0x0FFF45] = 0x5A; // not in the register map
    cpu.AnalogVoltages[3] = 2.5;
    cpu.Reset();
    EXPECT_EQ(cpu.Read8(0x0FFFF9), 0x00);
    EXPECT_EQ(cpu.Read8(0x0FFF45), 0x5A);
    EXPECT_EQ(cpu.AnalogVoltages[3], 0.0);
}

TEST(IoRegisterReset, ConstructionLeavesModeSevenValues) {
    H83048F cpu(16.0);
    EXPECT_EQ(cpu.Image[0x0FFFF1], 0x07);
    EXPECT_EQ(cpu.Image[0x0FFFF2], 0x0B);
}

TEST(IoRegisterDispatch, AdConverterIsPlainStorage) {
    H83048F cpu(16.0);
    ResetIn(cpu, 7);
    cpu.AnalogVoltages[0] = 5.0;
    cpu.Write8(0x0FFFE8, 0x20); // ADCSR with ADST: nothing converts, whatever time passes
    AdvanceTimers(cpu, 100000);
    EXPECT_EQ(cpu.Read8(0x0FFFE8), 0x20);
    EXPECT_EQ(cpu.Read16(0x0FFFE0), 0x0000);
    EXPECT_TRUE(cpu.Interrupts.Empty());
}

// A word write covering two byte registers reaches only the first one's reaction, with the
// byte stored at the second address.
TEST(IoRegisterDispatch, WordWriteReachesOnlyTheFirstAddress) {
    H83048F cpu(16.0);
    ResetIn(cpu, 7);
    struct Seen {
        int calls = 0;
        uint8_t value = 0;
    } port1, port2;
    auto record = [](uint8_t value, uint8_t, uint8_t, void* context) {
        auto* s = static_cast<Seen*>(context);
        ++s->calls;
        s->value = value;
    };
    cpu.Modules.portCallbacks[0] = {record, &port1};
    cpu.Modules.portCallbacks[1] = {record, &port2};
    cpu.Write8(0x0FFFC0, 0xFF); // P1DDR
    cpu.Write8(0x0FFFC1, 0xFF); // P2DDR
    cpu.Write16(0x0FFFC2, 0x1234);
    EXPECT_EQ(port1.calls, 1);
    EXPECT_EQ(port1.value, 0x34);
    EXPECT_EQ(port2.calls, 0);
    EXPECT_EQ(cpu.Read8(0x0FFFC2), 0x12);
    EXPECT_EQ(cpu.Read8(0x0FFFC3), 0x34);
}

TEST(IoRegisterDispatch, WritesBelowTheRegionStartAreNotDispatched) {
    H83048F cpu(16.0);
    ResetIn(cpu, 6);
    int calls = 0;
    cpu.Modules.portCallbacks[0] = {
        [](uint8_t, uint8_t, uint8_t, void* c) { ++*static_cast<int*>(c); }, &calls};
    cpu.Write8(0xFFFFC0, 0xFF);
    cpu.Write8(0xFFFF1B, 0x55); // just below the block: stored, reads as 0
    cpu.Write8(0xFFFFC2, 0x01);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cpu.Read8(0xFFFF1B), 0);
    EXPECT_EQ(cpu.Image[0xFFFF1B], 0x55);
}

} // namespace
