// A session at the board recorded into a scenario, saved as YAML, read back and replayed on a
// fresh machine to the same result; the writer's text read back into the same steps.

#include "board/board_devices.h"
#include "core/h83048f.h"
#include "loader/srecord_loader.h"
#include "scenario/scenario_loader.h"
#include "scenario/scenario_recorder.h"
#include "scenario/scenario_runner.h"
#include "scenario/scenario_writer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// FIRMWARE_DIR is a compile-time definition pointing at the built firmware.
const std::string kRom = std::string(FIRMWARE_DIR) + "/scenario_board/scenario_board.mot";

// A board with the program loaded, starting from reset. Each Machine owns its own chip, so the
// session and the replay share no state. mpu is declared before board, so board binds to an
// already constructed chip.
struct Machine {
    Machine() {
        RomLoadReport report;
        EXPECT_TRUE(LoadRomFile(kRom.c_str(), mpu->GetMemoryImage(), report));
        mpu->MaximumSpeed = true;
        mpu->Reset();
        board.StartUp();
    }
    uint64_t Now() const { return mpu->Trace.Now(); }
    // Runs like Corvane's run loop, in 20 ms slices.
    void Run(uint32_t ms) {
        // The time is cut into 20 ms slices plus the remainder: Run(40) runs two slices and
        // Run(17) runs one of 17.
        for (; ms >= 20; ms -= 20)
            mpu->RunSlice(20, false);
        if (ms) mpu->RunSlice(ms, false);
    }
    std::unique_ptr<H83048F> mpu = std::make_unique<H83048F>(16.0);
    BoardDevices board{*mpu};
};

// One line per step (outcome as an integer, description, reason), printed when a replay fails.
std::string Summary(const ScenarioResult& r) {
    std::string text;
    for (const StepResult& s : r.steps)
        text += std::to_string(int(s.outcome)) + " " + s.description + ": " + s.reason + "\n";
    return text;
}

TEST(ScenarioRecorder, RecordedSessionReplaysToTheSameResult) {
    Machine session;
    // The recorder is given the same 16.0 as the chip and the start time, so its step times are
    // measured from the start of the session.
    ScenarioRecorder recorder(16.0, session.Now());
    session.mpu->Bridge.AddListener(1, &recorder);
    // Snapshots both LCD lines and both LEDs and records them as expectations at the current time;
    // the YAML below shows these as wait-lcd and wait-pin.
    auto expectations = [&] {
        const std::string lines[2] = {LcdLineText(session.board.Lcd(), 0),
                                      LcdLineText(session.board.Lcd(), 1)};
        const bool leds[2] = {session.board.LedLit(0), session.board.LedLit(1)};
        recorder.AddExpectations(session.Now(), lines, leds);
    };
    session.Run(40);
    expectations();
    // Each change to the board is made and then reported to the recorder at the same moment, so
    // the recorded step carries the time at which it happened.
    session.board.SetTactSwitch(1, true);
    recorder.TactSwitch(session.Now(), 1, true);
    session.Run(20);
    const std::vector<uint8_t> typed = {'h', 'i'};
    session.mpu->Bridge.Inject(1, typed.data(), typed.size());
    session.Run(20);
    session.board.SetDipSwitch(0x05);
    recorder.DipSwitch(session.Now(), 0, 0x05);
    session.mpu->AnalogVoltages[3] = 1.25;
    recorder.AnalogVoltage(session.Now(), 3, 1.25);
    session.Run(17);
    expectations();
    // The recorder is removed before its result is taken, so nothing sent later is added to it.
    session.mpu->Bridge.RemoveListener(1, &recorder);

    const Scenario recorded = recorder.Result("recorded session");
    const std::string yaml = ScenarioYaml(recorded);
    std::string error;
    std::optional<Scenario> loaded = LoadScenarioText(yaml, "recorded.yaml", error);
    ASSERT_TRUE(loaded) << error << "\n" << yaml;
    ASSERT_EQ(loaded->steps.size(), recorded.steps.size()) << yaml;
    // What the session saw: the greeting, the switch report, the echo, the LED and the LCD.
    EXPECT_NE(yaml.find("wait-serial: {text: \"READY\\r\\nP4=F0 P2=FF\\r\\n\"}"), std::string::npos)
        << yaml;
    // The serial text between the two snapshots is merged into one wait: the switch report, the
    // echoed "hi", and the report after the dip switch changed P2 to FA.
    EXPECT_NE(yaml.find("text: \"P4=D0 P2=FF\\r\\nhiP4=D0 P2=FA\\r\\n\""), std::string::npos)
        << yaml;
    EXPECT_NE(yaml.find("wait-lcd: {line: 2, text: \"RX i\"}"), std::string::npos) << yaml;
    EXPECT_NE(yaml.find("wait-pin: {part-id: led2, value: 1}"), std::string::npos) << yaml;
    EXPECT_NE(yaml.find("set-control: {part-id: ain3, control: volts, value: 1.25}"),
              std::string::npos)
        << yaml;

    Machine replay;
    ScenarioRunner runner(*replay.mpu, replay.board);
    const ScenarioResult result = runner.Run(*loaded);
    EXPECT_TRUE(result.Passed()) << Summary(result) << yaml;
    EXPECT_EQ(replay.board.DipSwitch(), 0x05);
    EXPECT_EQ(replay.mpu->AnalogVoltages[3], 1.25);
    // The replay ends where the session did.
    EXPECT_EQ(replay.Now(), session.Now());
}

TEST(ScenarioWriter, TextReadsBackIntoTheSameSteps) {
    // A name with a colon, text with a quote, a backslash and CR LF, half-width katakana and a
    // '#': the writer has to quote and escape each of these for the text to read back unchanged.
    const std::string text = R"(name: "all: of them"
version: 1
steps:
  - wait-serial: { text: "a\"b\\c\r\n", channel: 0, timeout: 1.5ms }
  - write-serial: { bytes: "02 FF", channel: 0 }
  - write-serial: "ｱｲ"
  - set-control: { part-id: dip, control: pole4, value: 1 }
  - expect-pin: { part-id: mcu, pin: PA3, value: 1 }
  - wait-pin: { part-id: led1, value: 0, timeout: 2us }
  - expect-lcd: { line: 2, text: "x # y" }
  - expect-memory: { address: FF000, size: 4, value: 4294967295 }
  - expect-memory: { symbol: g_count, size: 2, value: 7 }
  - delay: 62.500us
)";
    std::string error;
    std::optional<Scenario> first = LoadScenarioText(text, "a.yaml", error);
    ASSERT_TRUE(first) << error;
    const std::string written = ScenarioYaml(*first);
    std::optional<Scenario> second = LoadScenarioText(written, "b.yaml", error);
    ASSERT_TRUE(second) << error << "\n" << written;
    EXPECT_EQ(second->name, "all: of them");
    ASSERT_EQ(second->steps.size(), first->steps.size());
    for (size_t i = 0; i < first->steps.size(); ++i) {
        // Steps are compared through DescribeStep and their raw timing, byte and channel fields.
        EXPECT_EQ(DescribeStep(second->steps[i]), DescribeStep(first->steps[i])) << written;
        EXPECT_EQ(second->steps[i].nanoseconds, first->steps[i].nanoseconds) << i;
        EXPECT_EQ(second->steps[i].bytes, first->steps[i].bytes) << i;
        EXPECT_EQ(second->steps[i].channel, first->steps[i].channel) << i;
    }
    // Whole units are printed without a fraction, and anything else with three decimals: 62500 ns
    // gives 62.500us, 3000000 ns gives 3ms and 4000 ns gives 4us.
    EXPECT_EQ(EmulatedTimeText(62500), "62.500us");
    EXPECT_EQ(EmulatedTimeText(3000000), "3ms");
    EXPECT_EQ(EmulatedTimeText(4000), "4us");
}

} // namespace
