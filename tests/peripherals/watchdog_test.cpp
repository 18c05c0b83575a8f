#include "core/h83048f.h"
#include "peripherals/io_registers.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kTcsr = 0x0FFFA8, kCounter = 0x0FFFA9;
constexpr uint8_t kWovi = 20;

class WatchdogTest : public ::testing::Test {
  protected:
    H83048F cpu{16.0};
    void SetUp() override { cpu.Reset(); }
    uint8_t Tcsr() const { return cpu.Read8(kTcsr); }
    uint8_t Counter() const { return cpu.Read8(kCounter); }
};

TEST_F(WatchdogTest, CounterWrittenBeforeAnyTcsrWriteNeverMoves) {
    cpu.Write8(kCounter, 0x40);
    EXPECT_EQ(cpu.Modules.watchdog.accumulator, 0u);
    AdvanceTimers(cpu, 100000);
    EXPECT_EQ(Counter(), 0x40);
    EXPECT_EQ(Tcsr(), 0x18);
}

TEST_F(WatchdogTest, CountsStatesByTheSelectedDivider) {
    cpu.Write8(kTcsr, 0x23); // TME, interval mode, phi/128
    cpu.Write8(kCounter, 0x00);
    AdvanceTimers(cpu, 128 * 10 + 5);
    EXPECT_EQ(Counter(), 10);
    AdvanceTimers(cpu, 123); // completes the 11th count
    EXPECT_EQ(Counter(), 11);
    EXPECT_TRUE(cpu.Interrupts.Empty());
}

TEST_F(WatchdogTest, IntervalOverflowRequestsWoviOnceWhileOvfStaysSet) {
    cpu.Write8(kTcsr, 0x20); // TME, phi/2
    cpu.Write8(kCounter, 0x00);
    AdvanceTimers(cpu, 600); // 300 counts: overflow
    EXPECT_EQ(Counter(), 0x00);
    EXPECT_EQ(Tcsr(), 0xA0);
    EXPECT_TRUE(cpu.Interrupts.IsPending(kWovi));
    EXPECT_EQ(cpu.Modules.watchdog.accumulator, 0u);
    cpu.Interrupts.PopHead();
    AdvanceTimers(cpu, 600);
    EXPECT_TRUE(cpu.Interrupts.Empty());
    // Clearing OVF rearms it.
    cpu.Write8(kTcsr, 0x20);
    cpu.Write8(kCounter, 0x00);
    AdvanceTimers(cpu, 512);
    EXPECT_TRUE(cpu.Interrupts.IsPending(kWovi));
}

TEST_F(WatchdogTest, OverflowFromARunningCountDiscardsTheExcess) {
    cpu.Write8(kTcsr, 0x20);
    cpu.Write8(kCounter, 0x32); // accumulator 100
    AdvanceTimers(cpu, 600);    // 350 counts
    EXPECT_EQ(Counter(), 0x00);
    EXPECT_EQ(Tcsr() & 0x80, 0x80);
    EXPECT_EQ(cpu.Modules.watchdog.accumulator, 0u);
}

TEST_F(WatchdogTest, WatchdogModeOverflowResetsTheMpu) {
    cpu.Image[0] = 0x00, cpu.Image[1] = 0x00, cpu.Image[2] = 0x01, cpu.Image[3] = 0x00;
    cpu.PC = 0x2000;
    cpu.Write8(0x0FFFCA, 0x03); // P5DR, restored by the reset
    cpu.Write8(kTcsr, 0x60);    // WT/IT, TME, phi/2
    cpu.Write8(kCounter, 0x00);
    AdvanceTimers(cpu, 600);
    EXPECT_EQ(cpu.PC, 0x000100u);
    EXPECT_EQ(cpu.GetRunState(), Running);
    EXPECT_EQ(cpu.Read8(0x0FFFCA), 0xF0);
    // The restarted firmware finds the watchdog stopped, TCSR at its reset value.
    EXPECT_EQ(Tcsr(), 0x18);
    EXPECT_TRUE(cpu.Interrupts.Empty());
    AdvanceTimers(cpu, 100000);
    EXPECT_EQ(cpu.PC, 0x000100u);
}

// Firmware writes TCSR and TCNT as one word at H'FFA8 with a password in the high byte.
TEST_F(WatchdogTest, PasswordWordWritesReachOneRegisterEach) {
    cpu.Write8(kCounter, 0x07);
    cpu.Write16(kTcsr, 0xA525); // TCSR := H'25 (TME, phi/512)
    EXPECT_EQ(Tcsr(), 0x25);
    EXPECT_EQ(Counter(), 0x07);
    cpu.Write16(kTcsr, 0x5A10); // TCNT := H'10
    EXPECT_EQ(Tcsr(), 0x25);
    EXPECT_EQ(Counter(), 0x10);
    EXPECT_EQ(cpu.Modules.watchdog.accumulator, 0x10u * 512);
    AdvanceTimers(cpu, 512 * 5);
    EXPECT_EQ(Counter(), 0x15);
}

} // namespace
