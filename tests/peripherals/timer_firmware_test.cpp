// Timer firmware end to end: the programs of firmware/itutests run in the core at maximum speed
// for a known span of emulated time, and what their interrupt handlers counted is read back from
// their results area at the start of RAM.

#include "core/h83048f.h"
#include "loader/srecord_loader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t kResults = 0x0FEF10;
constexpr uint16_t kReady = 0x5AA5;

// Loads a test program, resets the MPU and runs it for `milliseconds` of emulated time in
// 20 ms slices, as the run loop does, without real-time pacing.
class TimerFirmware : public ::testing::Test {
  protected:
    void Run(const char* name, uint32_t milliseconds, double clockMHz = 16.0) {
        std::string path = std::string(FIRMWARE_DIR) + "/" + name + "/" + name + ".mot";
        ASSERT_TRUE(LoadRomFile(path.c_str(), cpu.GetMemoryImage())) << path;
        ASSERT_TRUE(cpu.SetClock(clockMHz));
        cpu.MaximumSpeed = true;
        cpu.Reset();
        for (uint32_t t = 0; t < milliseconds; t += 20)
            cpu.RunSlice(20, false);
        ASSERT_EQ(cpu.Read16(kResults), kReady) << name << " did not finish its set-up";
    }

    uint16_t Result16(uint32_t offset) { return cpu.Read16(kResults + offset); }
    uint32_t Result32(uint32_t offset) { return cpu.Read32(kResults + offset); }

    H83048F cpu{16.0};
};

// Timers advance in batches of about 1000 states, and a compare match or overflow is seen at
// the first batch that reaches it, with the surplus dropped; so a period of P states lasts
// between P and P + one batch. The ranges below allow for that and no more.
struct PeriodicCase {
    double clockMHz;
    uint32_t milliseconds;
    uint32_t minTicks0, maxTicks0; // channel 0: 2000 counts of phi/8
    uint32_t minTicks1, maxTicks1; // channel 1: 500 counts of phi/8
};

class PeriodicInterrupts : public TimerFirmware,
                           public ::testing::WithParamInterface<PeriodicCase> {};

TEST_P(PeriodicInterrupts, HandlersCountCompareMatchesAtTheProgrammedRate) {
    const PeriodicCase& c = GetParam();
    Run("itu_periodic", c.milliseconds, c.clockMHz);
    uint32_t ticks0 = Result32(4), ticks1 = Result32(8);
    EXPECT_GE(ticks0, c.minTicks0);
    EXPECT_LE(ticks0, c.maxTicks0);
    EXPECT_GE(ticks1, c.minTicks1);
    EXPECT_LE(ticks1, c.maxTicks1);
}

// GRA = period - 1, and the counter clears when it reaches GRA: 1999 x 8 = 15,992 and
// 499 x 8 = 3992 states per interrupt.
INSTANTIATE_TEST_SUITE_P(Clocks, PeriodicInterrupts,
                         ::testing::Values(
                             // 16 MHz, 1 s: 16,000,000 states.
                             PeriodicCase{16.0, 1000, 16000000 / (15992 + 1100), 16000000 / 15992,
                                          16000000 / (3992 + 1100), 16000000 / 3992},
                             // 8 MHz, 1 s: half the states, half the interrupts.
                             PeriodicCase{8.0, 1000, 8000000 / (15992 + 1100), 8000000 / 15992,
                                          8000000 / (3992 + 1100), 8000000 / 3992},
                             // 16 MHz, 100 ms.
                             PeriodicCase{16.0, 100, 1600000 / (15992 + 1100), 1600000 / 15992,
                                          1600000 / (3992 + 1100), 1600000 / 3992}));

TEST_F(TimerFirmware, FreeRunningOverflowAndClearingOnCompareB) {
    Run("itu_counter", 1000);
    uint16_t maxTcnt2 = Result16(2), maxTcnt3 = Result16(4);
    uint32_t overflows2 = Result32(8), matches3a = Result32(12), matches3b = Result32(16);

    // Channel 2, phi/8 free running: 65,535 x 8 = 524,280 states per overflow; 30 of them fit
    // in 16,000,000 states even with a batch's delay each, 31 do not.
    EXPECT_EQ(overflows2, 30u);
    EXPECT_LE(maxTcnt2, 0xFFFE);
    EXPECT_GE(maxTcnt2, 0xFF00);

    // Channel 3, phi/8 cleared by GRB = 3000: 24,000 states per period; compare A at 1000
    // counts fires once in each period, before B.
    EXPECT_GE(matches3b, 16000000u / (24000 + 1100));
    EXPECT_LE(matches3b, 16000000u / 24000);
    EXPECT_GE(matches3a, matches3b);
    EXPECT_LE(matches3a, matches3b + 1);
    EXPECT_LT(maxTcnt3, 3000);
    EXPECT_GE(maxTcnt3, 2800);
}

TEST_F(TimerFirmware, WatchdogIntervalModeInterruptsWithoutReset) {
    // phi/4096: the counter overflows after 256 x 4096 = 1,048,576 states; 15 overflows fit in
    // 16,000,000 states, 16 do not.
    Run("wdt_interval", 1000);
    EXPECT_EQ(Result32(4), 15u);
    // Interval mode: the watchdog keeps counting and never resets the MPU (a reset would have
    // restarted the program and its count).
    uint8_t tcsr = cpu.IoByte(0xA8);
    EXPECT_EQ(tcsr & 0x40, 0);    // WT/IT: interval timer
    EXPECT_EQ(tcsr & 0x20, 0x20); // TME
}

TEST_F(TimerFirmware, WatchdogOverflowsScaleWithTheClock) {
    Run("wdt_interval", 2000, 4.0); // 8,000,000 states: 7 overflows
    EXPECT_EQ(Result32(4), 7u);
}

} // namespace
