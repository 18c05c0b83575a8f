// Firmware that tells the chip's behaviour from the simplified model's, run both ways: with the
// chip-exact behaviour requested before the reset, and without (the default).

#include "core/h83048f.h"
#include "core/interrupt_levels.h"
#include "loader/srecord_loader.h"
#include "peripherals/sci_chip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kResults = 0x0FEF10;
constexpr uint16_t kReady = 0x5AA5;

class ChipFirmware : public ::testing::Test {
  protected:
    // Loads firmware/<folder>/<name>, resets into the wanted behaviour and runs `milliseconds`
    // of emulated time at 16 MHz in 20 ms slices without pacing.
    void Run(const char* name, bool chipExact, uint32_t milliseconds) {
        std::string path = std::string(FIRMWARE_DIR) + "/" + name + "/" + name + ".mot";
        ASSERT_TRUE(LoadRomFile(path.c_str(), cpu.GetMemoryImage())) << path;
        cpu.MaximumSpeed = true;
        cpu.ChipExactRequested = chipExact;
        cpu.Reset();
        ASSERT_EQ(cpu.ChipExact, chipExact);
        for (uint32_t t = 0; t < milliseconds; t += 20)
            cpu.RunSlice(20, false);
        ASSERT_EQ(cpu.Read16(kResults), kReady) << name << " did not finish its set-up";
    }

    uint8_t Byte(uint32_t offset) { return cpu.Read8(kResults + offset); }
    uint16_t Word(uint32_t offset) { return cpu.Read16(kResults + offset); }
    uint32_t Long(uint32_t offset) { return cpu.Read32(kResults + offset); }

    H83048F cpu{16.0};
};

// --- Interrupt controller ---

struct LogCase {
    const char* what;
    bool chipExact;
    std::vector<uint8_t> log; // markers H'An, handlers H'1n (IMIA0), H'2n (IMIA1), H'3n (trap)
    bool trapMasked;          // the TRAPA handler found I set
};

class InterruptOrder : public ChipFirmware, public ::testing::WithParamInterface<LogCase> {};

TEST_P(InterruptOrder, HandlersRunInTheOrderOfTheBehaviour) {
    const LogCase& c = GetParam();
    Run("chip_interrupts", c.chipExact, 40);
    std::vector<uint8_t> log;
    for (uint8_t i = 0; i < Byte(2); ++i)
        log.push_back(Byte(4 + i));
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(bool(Byte(3) & CcrI), c.trapMasked);
}

// Scenarios: 1 a match while I is set, 2 enabling a request whose flag is set, 3 two masked
// requests of level 0 and 1, 4 a handler that unmasks, 5 TRAPA inside a handler, 6 UE = 0
// with I set and UI clear.
INSTANTIATE_TEST_SUITE_P(
    Behaviours, InterruptOrder,
    ::testing::Values(
        // The chip: the mask holds requests, levels request on enabling, level 1 goes first,
        // handlers nest, a trap is taken at once with I set, UI admits level 1 only.
        LogCase{"chip",
                true,
                {0xA1, 0x11, 0xA2, 0xA3, 0x12, 0xA4, 0xA5, 0x23, 0x13, 0xA6,
                 0x14, 0x24, 0x15, 0x15, 0x35, 0x17, 0x26, 0xA7, 0x16, 0xA8},
                true},
        // The specified queue: I masks nothing, only a rising flag requests, first come first
        // served, no nesting, a trap waits for the handler's RTE.
        LogCase{"specified",
                false,
                {0x11, 0xA1, 0xA2, 0xA3, 0xA4, 0x13, 0x23, 0xA5, 0xA6, 0x14, 0x15, 0x24, 0x15, 0x17,
                 0x35, 0x16, 0x26, 0xA7, 0xA8},
                false}),
    [](const auto& info) { return std::string(info.param.what); });

// --- Timing ---

struct RateCase {
    const char* what;
    const char* firmware;
    bool chipExact;
    uint32_t milliseconds;
    uint32_t offset; // of the 32-bit count in the results
    uint32_t min, max;
};

class EventRates : public ChipFirmware, public ::testing::WithParamInterface<RateCase> {};

TEST_P(EventRates, CountsMatchTheBehaviour) {
    const RateCase& c = GetParam();
    Run(c.firmware, c.chipExact, c.milliseconds);
    uint32_t count = Long(c.offset);
    EXPECT_GE(count, c.min);
    EXPECT_LE(count, c.max);
}

INSTANTIATE_TEST_SUITE_P(
    Behaviours, EventRates,
    ::testing::Values(
        // Every compare match at its own state: 2000 and 500 counts of phi/8 at 16 MHz are
        // 1 ms and 0.25 ms; 400 counts of phi are 25 us.
        RateCase{"chip_1kHz", "itu_periodic", true, 1000, 4, 999, 1000},
        RateCase{"chip_4kHz", "itu_periodic", true, 1000, 8, 3999, 4000},
        // (The start-up code and the set-up take a few periods before the timer starts.)
        RateCase{"chip_40kHz", "chip_fast_timer", true, 1000, 4, 39990, 40000},
        // The watchdog at phi/4096 overflows every 256 x 4096 states: 76 times in 5 s.
        RateCase{"chip_watchdog", "wdt_interval", true, 5000, 4, 76, 76},
        // The specified batches stretch the short period by up to a batch of 1000 states.
        RateCase{"specified_40kHz", "chip_fast_timer", false, 100, 4, 1000, 9000},
        // A counter rewritten below GRA matches again 101 counts later; the specified model
        // waits for the counter to clear, which this channel never does before its overflow.
        // Each period is the 808 states of the 101 counts plus the handler's way to its write
        // of the counter (on the chip about 200 states).
        RateCase{"chip_tcnt_rewrite", "chip_tcnt_rewrite", true, 100, 4, 1500, 1981},
        RateCase{"specified_tcnt_rewrite", "chip_tcnt_rewrite", false, 100, 4, 1, 4}),
    [](const auto& info) { return std::string(info.param.what); });

// --- Serial line ---

struct LineCase {
    const char* what;
    bool chipExact;
    uint16_t minCounts, maxCounts;
};

class SerialLineTime : public ChipFirmware, public ::testing::WithParamInterface<LineCase> {};

TEST_P(SerialLineTime, TenBytesTakeTheirFrameTimes) {
    const LineCase& c = GetParam();
    Run("chip_sci_timing", c.chipExact, 20);
    uint16_t counts = Word(2);
    EXPECT_GE(counts, c.minCounts);
    EXPECT_LE(counts, c.maxCounts);
}

// At 19200 bit/s and 16 MHz a bit is 32 x 26 = 832 states, a 10-bit frame 8320: ten frames are
// 83,200 states, 10,400 counts of phi/8, plus the loop's own few counts. The specified
// transmitter takes every byte at once.
INSTANTIATE_TEST_SUITE_P(Behaviours, SerialLineTime,
                         ::testing::Values(LineCase{"chip", true, 10400, 10420},
                                           LineCase{"specified", false, 0, 300}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(SerialFrame, StatesFollowFormatAndRate) {
    EXPECT_EQ(SciFrameStates(0x00, 25), 10u * 32 * 26);        // 8N1
    EXPECT_EQ(SciFrameStates(0x40, 25), 9u * 32 * 26);         // 7N1
    EXPECT_EQ(SciFrameStates(0x28, 25), 12u * 32 * 26);        // 8E2
    EXPECT_EQ(SciFrameStates(0x01, 12), 10u * 128 * 13);       // phi/4
    EXPECT_EQ(SciFrameStates(0x03, 255), 10u * 32 * 64 * 256); // phi/64
}

// --- SLEEP ---

TEST_F(ChipFirmware, SleepWaitsForTheNextInterruptAndStandbyStopsTheTimers) {
    Run("chip_sleep", true, 200);
    // One wake-up per 1 ms tick, and the ticks stop at software standby.
    EXPECT_EQ(Long(4), 50u);
    EXPECT_EQ(Long(8), 50u);
    EXPECT_EQ(cpu.IdleState, H83048F::Idle::SoftwareStandby);
    // Standby ends only by reset or NMI: more time changes nothing, and costs no instruction.
    uint64_t instructions = cpu.InstructionCount;
    cpu.RunSlice(20, false);
    EXPECT_EQ(cpu.InstructionCount, instructions);
    EXPECT_EQ(Long(4), 50u);
}

TEST_F(ChipFirmware, SpecifiedSleepGoesOnAtOnce) {
    Run("chip_sleep", false, 200);
    EXPECT_GT(Long(4), 150u); // the timer keeps running through SLEEP with SSBY set
    EXPECT_GT(Long(8), 10u * Long(4));
}

TEST_F(ChipFirmware, SleepingCostsNoInstructions) {
    // The timer programs sleep in the start-up code between interrupts: 1000 + 4000 handler
    // runs in one second, each a few dozen instructions, and nothing in between.
    Run("itu_periodic", true, 1000);
    EXPECT_LT(cpu.InstructionCount, 5000u * 60);
}

// --- Bus ---

struct BusCase {
    const char* what;
    bool chipExact;
    uint16_t wordRead;               // word at buffer + 1
    uint32_t longRead;               // long at buffer + 1
    std::vector<uint8_t> afterWrite; // buffer after a word write of H'ABCD at buffer + 3
    uint8_t romAfterWrite;           // a ROM byte of H'5A after writing H'A5 to it
};

class OddAddresses : public ChipFirmware, public ::testing::WithParamInterface<BusCase> {};

TEST_P(OddAddresses, WordsLongsAndRomWritesFollowTheBehaviour) {
    const BusCase& c = GetParam();
    Run("chip_bus", c.chipExact, 20);
    EXPECT_EQ(Word(2), c.wordRead);
    EXPECT_EQ(Long(4), c.longRead);
    std::vector<uint8_t> after;
    for (int i = 0; i < 6; ++i)
        after.push_back(Byte(8 + i));
    EXPECT_EQ(after, c.afterWrite);
    EXPECT_EQ(Byte(14), 0x5A);
    EXPECT_EQ(Byte(15), c.romAfterWrite);
}

// The chip ignores address bit 0 of word and long accesses and any write to its ROM.
INSTANTIATE_TEST_SUITE_P(
    Behaviours, OddAddresses,
    ::testing::Values(
        BusCase{"chip", true, 0x1122, 0x11223344u, {0x11, 0x22, 0xAB, 0xCD, 0x55, 0x66}, 0x5A},
        BusCase{
            "specified", false, 0x2233, 0x22334455u, {0x11, 0x22, 0x33, 0xAB, 0xCD, 0x66}, 0xA5}),
    [](const auto& info) { return std::string(info.param.what); });

// --- Instruction timing ---

struct LoopCase {
    const char* what;
    uint8_t loop; // chip_loops' choice, on port 2's pins
    bool chipExact;
    uint32_t statesPerPass;
};

class DelayLoops : public ChipFirmware, public ::testing::WithParamInterface<LoopCase> {};

// The passes a delay loop makes in 10 ms at 16 MHz, counted from a point 1 ms into the run.
TEST_P(DelayLoops, PassesFollowTheInstructionStates) {
    const LoopCase& c = GetParam();
    std::string path = std::string(FIRMWARE_DIR) + "/chip_loops/chip_loops.mot";
    ASSERT_TRUE(LoadRomFile(path.c_str(), cpu.GetMemoryImage())) << path;
    cpu.MaximumSpeed = true;
    cpu.ChipExactRequested = c.chipExact;
    cpu.Reset();
    cpu.IoByte(0xC3) = c.loop; // P2DR
    cpu.RunSlice(1, false);
    const uint32_t start = cpu.ER[0];
    cpu.RunSlice(10, false);
    const double passes = cpu.ER[0] - start;
    EXPECT_NEAR(passes, 160000.0 / c.statesPerPass, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Behaviours, DelayLoops,
    ::testing::Values(
        // INC.L 2 + BRA 4 states on the chip: 2666 passes per millisecond; the model's 1 + 2.
        LoopCase{"chip_inc", 0, true, 6}, LoopCase{"specified_inc", 0, false, 3},
        // DIVXU.W: 22 states on the chip, 20 in the model.
        LoopCase{"chip_divxu", 1, true, 28}, LoopCase{"specified_divxu", 1, false, 23},
        // MOV.B from an 8-bit module (2 + 3) and MULXU.B (2 + 12).
        LoopCase{"chip_module_mulxu", 2, true, 25}, LoopCase{"specified_module_mulxu", 2, false, 8},
        // MOV.W from RAM (2 + 2) and from the timer unit by @aa:16 (4 + 3).
        LoopCase{"chip_ram_itu", 3, true, 17}, LoopCase{"specified_ram_itu", 3, false, 8}),
    [](const auto& info) { return std::string(info.param.what); });

// Reading TCNT0, ten NOPs, reading it again: on the chip the second read is 29 counts of phi
// later (20 states of NOPs and the 9 of the read); the model hands the timers their states in
// batches, so the counter has not moved.
TEST_F(ChipFirmware, CounterReadsShowTheStatesBetweenThem) {
    Run("chip_stopwatch", true, 2);
    EXPECT_EQ(uint16_t(Word(4) - Word(2)), 29);
    Run("chip_stopwatch", false, 2);
    EXPECT_EQ(uint16_t(Word(4) - Word(2)), 0);
}

// --- Switching ---

TEST(ChipExactSwitch, TakesEffectAtTheNextReset) {
    H83048F cpu{16.0};
    EXPECT_FALSE(cpu.ChipExact);
    cpu.ChipExactRequested = true;
    EXPECT_FALSE(cpu.ChipExact);
    cpu.Reset();
    EXPECT_TRUE(cpu.ChipExact);
    cpu.ChipExactRequested = false;
    cpu.Reset();
    EXPECT_FALSE(cpu.ChipExact);
}

} // namespace
