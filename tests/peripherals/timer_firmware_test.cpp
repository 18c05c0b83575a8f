// Timer firmware end to end: the programs of firmware/itutests run in the core at maximum speed
// for a known span of emulated time, and what their interrupt handlers counted is read back from
// their results area at the start of RAM.

#include "board/board_devices.h"
#include "core/h83048f.h"
#include "loader/srecord_loader.h"
#include "tests/support/corvane_run_process.h"
#include "tools/corvane_run/runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kResults = 0x0FEF10;
constexpr uint16_t kReady = 0x5AA5;

// Loads a test program, resets the MPU and runs it for `milliseconds` of emulated time in
// 20 ms slices, as the run loop does, without real-time pacing.
class TimerFirmware : public ::testing::Test {
  protected:
    void Load(const char* name, double clockMHz) {
        std::string path = std::string(FIRMWARE_DIR) + "/" + name + "/" + name + ".mot";
        ASSERT_TRUE(LoadRomFile(path.c_str(), cpu.GetMemoryImage())) << path;
        ASSERT_TRUE(cpu.SetClock(clockMHz));
        cpu.Reset();
    }

    void Run(const char* name, uint32_t milliseconds, double clockMHz = 16.0) {
        cpu.MaximumSpeed = true;
        Load(name, clockMHz);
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

// Real-time pacing as corvane-run --realtime does it, on a simulated wall clock: the core's
// millisecond clock reads `wall`, sleeping moves it on, and each read of the clock may cost
// host time (a slow host).
class PacedTimerFirmware : public TimerFirmware {
  protected:
    void RunPaced(const char* name, uint32_t milliseconds, uint32_t msPerClockRead) {
        cpu.Milliseconds = [this, msPerClockRead] {
            uint32_t t = wall;
            wall += msPerClockRead;
            return t;
        };
        cpu.MaximumSpeed = false;
        Load(name, 16.0);
        BoardDevices board(cpu);
        uint32_t start = wall;
        RunWithSwitches(cpu, board, milliseconds, {}, true, [this](uint32_t ms) {
            sleeps.push_back(ms);
            wall += ms;
        });
        wallElapsed = wall - start;
        ASSERT_EQ(cpu.Read16(kResults), kReady);
    }

    uint32_t wall = 5000;
    uint32_t wallElapsed = 0;
    std::vector<uint32_t> sleeps;
};

TEST_F(PacedTimerFirmware, FastHostSleepsBeforeEachSliceAndKeepsPace) {
    RunPaced("itu_periodic", 1000, 0);
    // Every executed slice is preceded by a 20 ms sleep; the pass right after it finds the
    // slice not yet due and runs nothing.
    EXPECT_EQ(sleeps, std::vector<uint32_t>(50, 20));
    EXPECT_EQ(wallElapsed, 1000u);
    EXPECT_GE(cpu.StateCount, 16000000u);
    EXPECT_LT(cpu.StateCount, 16000000u + 50 * 100);
    // The first slice starts 20 ms after the reset: the timers get that too.
    EXPECT_GE(Result32(4), 975u);
    EXPECT_LE(Result32(4), 1020u);
}

TEST_F(PacedTimerFirmware, SlowHostGivesTheLostTimeToTheTimersOnly) {
    // Each pass reads the clock twice (the loop and the core), 15 ms apart: 30 ms per 20 ms
    // slice, so the host never sleeps and falls 10 ms behind per slice.
    RunPaced("itu_counter", 1000, 15);
    EXPECT_TRUE(sleeps.empty());
    EXPECT_GE(wallElapsed, 1490u);
    // The CPU still executes 1000 ms worth of states...
    EXPECT_GE(cpu.StateCount, 16000000u);
    EXPECT_LT(cpu.StateCount, 16000000u + 50 * 100);
    // ...while channel 2 counts the wall clock's 1500 ms: each lost 10 ms reaches it in one
    // advance, so an overflow every 32.77 ms plus at most 10 ms of dropped surplus. At maximum
    // speed the same second gives 30.
    uint32_t overflows = Result32(8);
    EXPECT_GE(overflows, wallElapsed * 1000 / 42768);
    EXPECT_LE(overflows, wallElapsed * 1000 / 32767);
}

TEST(RealtimeOption, SwitchesPacingOnAndExcludesUntilSleep) {
    RunOptions o;
    std::string error;
    ASSERT_TRUE(ParseCorvaneRunArgs({"rom.mot"}, o, error)) << error;
    EXPECT_FALSE(o.realtime);
    ASSERT_TRUE(ParseCorvaneRunArgs({"--realtime", "--ms", "40", "rom.mot"}, o, error)) << error;
    EXPECT_TRUE(o.realtime);

    // Stepping to a SLEEP has no slices to pace.
    RunOptions p;
    EXPECT_FALSE(ParseCorvaneRunArgs({"--realtime", "--until-sleep", "rom.mot"}, p, error));
    EXPECT_NE(error.find("--realtime"), std::string::npos);
    EXPECT_FALSE(ParseCorvaneRunArgs({"--realtime=1", "rom.mot"}, p, error));
}

} // namespace
