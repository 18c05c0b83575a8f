// A/D firmware in both behaviours: the programs of firmware/adctests run in the core at maximum
// speed with voltages on the analog inputs; what they converted is read back from their results
// area at the start of RAM. Only the chip-exact behaviour converts.

#include "core/h83048f.h"
#include "loader/srecord_loader.h"
#include "peripherals/adc.h"
#include "tests/support/corvane_run_process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kResults = 0x0FEF10;
constexpr uint16_t kReady = 0x5AA5;
constexpr double kVolts[8] = {0.0, 0.6, 1.25, 2.5, 3.3, 4.1, 4.9, 5.0};

class AdcFirmware : public ::testing::Test {
  protected:
    // Loads a program, resets the MPU in the behaviour asked for and puts kVolts on AN0-AN7
    // (the reset zeroes them).
    void Load(const char* name, bool chipExact) {
        std::string path = std::string(FIRMWARE_DIR) + "/" + name + "/" + name + ".mot";
        ASSERT_TRUE(LoadRomFile(path.c_str(), cpu.GetMemoryImage())) << path;
        cpu.MaximumSpeed = true;
        cpu.ChipExactRequested = chipExact;
        cpu.Reset();
        for (int channel = 0; channel < 8; ++channel)
            cpu.AnalogVoltages[channel] = kVolts[channel];
    }
    void Run(uint32_t milliseconds) {
        for (uint32_t t = 0; t < milliseconds; t += 20)
            cpu.RunSlice(20, false);
        ASSERT_EQ(Result16(0), kReady) << "the program did not finish its set-up";
    }
    uint8_t Result8(uint32_t offset) const { return cpu.Read8(kResults + offset); }
    uint16_t Result16(uint32_t offset) const { return cpu.Read16(kResults + offset); }
    uint32_t Result32(uint32_t offset) const { return cpu.Read32(kResults + offset); }

    H83048F cpu{16.0};
};

// adc_single: timeouts at +2, value[8] at +4, adcsr[8] at +20.
TEST_F(AdcFirmware, PolledSingleConversionsOnTheChip) {
    Load("adc_single", true);
    Run(100);
    EXPECT_EQ(Result16(2), 0) << "every conversion ended";
    for (int channel = 0; channel < 8; ++channel) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(Result16(4 + 2 * channel), AdcDataValue(kVolts[channel]));
        // ADF set and ADST cleared at the end; CKS and the channel as written.
        const uint8_t cks = channel < 4 ? AdcsrCks : 0;
        EXPECT_EQ(Result8(20 + channel), AdcsrAdf | cks | channel);
    }
    EXPECT_EQ(cpu.IoByte(kAdcAdcsr), 7) << "the last ADF was cleared by writing 0 after a 1";

    Load("adc_single", false);
    Run(100);
    EXPECT_EQ(Result16(2), 8) << "nothing converts in the simplified model";
    for (int channel = 0; channel < 8; ++channel) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(Result16(4 + 2 * channel), 0);
        const uint8_t cks = channel < 4 ? AdcsrCks : 0;
        EXPECT_EQ(Result8(20 + channel), AdcsrAdst | cks | channel);
    }
}

// adc_scan: rounds at +4, value[4] at +8, adcsr at +16.
TEST_F(AdcFirmware, ScanModeRepeatsItsRoundsOnTheChip) {
    Load("adc_scan", true);
    Run(20);
    const uint32_t rounds = Result32(4);
    // 134 + 3 x 128 states for the first round, 4 x 128 for each later one; ADF is seen at the
    // timers' checkpoints, about every 1000 states, so the polling loop catches a round per
    // checkpoint at most: 320,000 states give a few hundred.
    EXPECT_GE(rounds, 200u);
    EXPECT_LE(rounds, 320000u / 512u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Result16(8 + 2 * i), AdcDataValue(kVolts[i])) << i;
    EXPECT_EQ(Result8(16), AdcsrAdf | AdcsrAdst | AdcsrScan | AdcsrCks | 3) << "ADST stays set";

    // Later rounds take the voltages as they are then.
    cpu.AnalogVoltages[1] = 4.0;
    cpu.AnalogVoltages[3] = 0.1;
    Run(20);
    EXPECT_GT(Result32(4), rounds);
    EXPECT_EQ(Result16(10), AdcDataValue(4.0));
    EXPECT_EQ(Result16(14), AdcDataValue(0.1));

    Load("adc_scan", false);
    Run(20);
    EXPECT_EQ(Result32(4), 0u);
    EXPECT_EQ(cpu.IoByte(kAdcAdcsr), AdcsrAdst | AdcsrScan | AdcsrCks | 3);
}

// adc_interrupt: interrupts at +2, value[8] at +4.
TEST_F(AdcFirmware, AdiInterruptHandlerConvertsEveryChannelOnTheChip) {
    Load("adc_interrupt", true);
    Run(20);
    EXPECT_EQ(Result16(2), 8);
    for (int channel = 0; channel < 8; ++channel)
        EXPECT_EQ(Result16(4 + 2 * channel), AdcDataValue(kVolts[channel])) << channel;
    EXPECT_EQ(cpu.IoByte(kAdcAdcsr), 0x00);

    Load("adc_interrupt", false);
    Run(20);
    EXPECT_EQ(Result16(2), 0);
    EXPECT_EQ(cpu.IoByte(kAdcAdcsr), AdcsrAdie | AdcsrAdst);
}

// corvane-run sets the analog inputs after its reset, in either behaviour.
TEST(CorvaneRunAnalog, OptionsInCommandLineOrder) {
    RunOptions o;
    std::string error;
    ASSERT_TRUE(ParseCorvaneRunArgs({"rom.mot"}, o, error)) << error;
    EXPECT_TRUE(o.analogInputs.empty());
    EXPECT_FALSE(o.chipExact);
    ASSERT_TRUE(ParseCorvaneRunArgs(
        {"--analog", "3=2.5", "--analog=0=.5", "--chip-exact", "--analog", "3=5", "rom.mot"}, o,
        error))
        << error;
    EXPECT_TRUE(o.chipExact);
    ASSERT_EQ(o.analogInputs.size(), 3u);
    EXPECT_EQ(o.analogInputs[0].channel, 3);
    EXPECT_EQ(o.analogInputs[0].volts, 2.5);
    EXPECT_EQ(o.analogInputs[1].channel, 0);
    EXPECT_EQ(o.analogInputs[1].volts, 0.5);
    EXPECT_EQ(o.analogInputs[2].volts, 5.0);
}

TEST(CorvaneRunAnalog, BadValuesAreRefusedWithTheRule) {
    for (const char* value : {"8=1", "3=5.01", "3=-1", "3", "3=", "=1", "3=1e0", "3=nan", "3=inf",
                              "3=1.2.3", "33=1", "3= 1", "a=1", ""}) {
        SCOPED_TRACE(value);
        RunOptions o;
        std::string error;
        EXPECT_FALSE(ParseCorvaneRunArgs({"--analog", value, "rom.mot"}, o, error));
        EXPECT_NE(error.find("bad value for --analog"), std::string::npos) << error;
        EXPECT_NE(error.find("(0.0 to 5.0) on analog input CH (0 to 7)"), std::string::npos)
            << error;
    }
    RunOptions o;
    std::string error;
    EXPECT_FALSE(ParseCorvaneRunArgs({"--chip-exact=1", "rom.mot"}, o, error));
}

TEST(CorvaneRunAnalog, ConvertsTheVoltagesAskedForOnlyWhenChipExact) {
    const std::string rom = std::string(FIRMWARE_DIR) + "/adc_single/adc_single.mot";
    // timeouts and AN0 to AN3 of adc_single's results.
    const std::vector<std::string> common = {"--ms",           "100",   "--dump",   "FEF12:10",
                                             "--analog",       "1=1.0", "--analog", "3=5",
                                             "--analog=2=2.5", rom};
    std::vector<std::string> chip = common;
    chip.insert(chip.begin(), "--chip-exact");
    ProcessResult r = RunCorvaneRun(chip);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "0FEF12: 00 00 00 00 33 40 80 00 FF C0\n");
    r = RunCorvaneRun(common);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "0FEF12: 00 08 00 00 00 00 00 00 00 00\n");

    r = RunCorvaneRun({"--analog", "9=1", rom});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("corvane-run: bad value for --analog: 9=1"), std::string::npos) << r.err;
}

} // namespace
