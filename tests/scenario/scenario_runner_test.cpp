// Scenarios run against firmware/scenariotests/scenario_board: every step kind passing, each
// kind of failure with what was seen instead, and the same result on every run.

#include "board/board_devices.h"
#include "core/h83048f.h"
#include "debugger/coff_symbols.h"
#include "loader/srecord_loader.h"
#include "scenario/scenario_loader.h"
#include "scenario/scenario_runner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

const std::string kRom = std::string(FIRMWARE_DIR) + "/scenario_board/scenario_board.mot";

// The board program fresh from the reset, as corvane-run runs a scenario.
struct Board {
    // ChipExactRequested is set before Reset, so the chosen behaviour holds from the first
    // instruction.
    explicit Board(bool chipExact = false) {
        RomLoadReport report;
        EXPECT_TRUE(LoadRomFile(kRom.c_str(), mpu->GetMemoryImage(), report));
        mpu->MaximumSpeed = true;
        mpu->ChipExactRequested = chipExact;
        mpu->Reset();
        board.StartUp();
    }
    std::unique_ptr<H83048F> mpu = std::make_unique<H83048F>(16.0);
    BoardDevices board{*mpu};
    // runner is declared after mpu and board because it binds to both, and members are built in
    // declaration order.
    ScenarioRunner runner{*mpu, board};
};

// Loads the steps under a fixed header and resolves symbols from the COFF file beside the ROM. If
// loading fails, it records the test failure and returns an empty Scenario.
Scenario Load(const std::string& steps) {
    std::string error;
    std::optional<Scenario> s =
        LoadScenarioText("name: t\nversion: 1\nsteps:\n" + steps, "t.yaml", error);
    EXPECT_TRUE(s) << error;
    if (!s) return {};
    std::optional<SymbolTable> symbols = ReadCoffSymbolsFile(CoffPathBeside(kRom), &error);
    EXPECT_TRUE(symbols) << error;
    EXPECT_TRUE(ResolveScenarioSymbols(*s, symbols ? &*symbols : nullptr, "", error)) << error;
    return *s;
}

std::string Summary(const ScenarioResult& r) {
    std::string text;
    for (const StepResult& s : r.steps)
        text += std::to_string(int(s.outcome)) + " " + s.description + ": " + s.reason + "\n";
    return text;
}

const char kEveryStep[] = R"(  - wait-serial: "READY\r\n"
  - wait-serial: "P4=F0 P2=FF"
  - expect-pin: { part-id: led1, value: 0 }
  - set-control: { part-id: sw1, control: pressed, value: 1 }
  - wait-serial: "P4=E0 P2=FF"
  - expect-pin: { part-id: led1, value: 1 }
  - expect-pin: { part-id: mcu, pin: P50, value: 1 }
  - expect-pin: { part-id: mcu, pin: P44, value: 0 }
  - set-control: { part-id: sw2, control: pressed, value: 1 }
  - wait-pin: { part-id: led2, value: 1, timeout: 1ms }
  - set-control: { part-id: dip, control: pole1, value: 1 }
  - set-control: { part-id: dip, control: pole8, value: 1 }
  - wait-serial: "P4=C0 P2=7E"
  - write-serial: "Q"
  - wait-lcd: { line: 2, text: "RX Q", timeout: 10ms }
  - expect-lcd: { line: 1, text: "HELLO" }
  - write-serial: { bytes: [0x5A] }
  - wait-serial: "Z"
  - expect-memory: { symbol: g_count, size: 2, value: 2 }
  - set-control: { part-id: sw1, control: pressed, value: 0 }
  - wait-pin: { part-id: mcu, pin: P50, value: 0, timeout: 5ms }
  - delay: 20ms
  - expect-lcd: { line: 2, text: "RX Z" }
)";

TEST(ScenarioRunner, EveryStepKindPasses) {
    Board b;
    const ScenarioResult r = b.runner.Run(Load(kEveryStep));
    EXPECT_TRUE(r.Passed()) << Summary(r);
    ASSERT_EQ(r.steps.size(), 23u);
    // The greeting goes out after the LCD's initialisation; later waits end at once.
    EXPECT_TRUE(r.steps[0].timed);
    EXPECT_GT(r.steps[0].milliseconds, 5.0);
    EXPECT_LT(r.steps[1].milliseconds, 0.2);
    // The whole run, 20 ms delay included, takes between 30 and 50 ms of emulated time.
    EXPECT_GT(r.seconds, 0.030);
    EXPECT_LT(r.seconds, 0.050);
}

TEST(ScenarioRunner, SameResultEveryRun) {
    // Each run builds a fresh board. Outcomes, reasons, per-step milliseconds and the chip's total
    // state count are all compared, so any difference in timing between runs shows.
    auto run = [] {
        Board b;
        ScenarioResult r = b.runner.Run(Load(kEveryStep));
        std::string times;
        for (const StepResult& s : r.steps)
            times += std::to_string(s.milliseconds) + " ";
        return Summary(r) + times + std::to_string(b.mpu->StateCount);
    };
    EXPECT_EQ(run(), run());
}

TEST(ScenarioRunner, FailuresSayWhatWasThere) {
    struct Case {
        const char* step;
        const char* description;
        std::string reason;
    };
    std::string error;
    const std::optional<SymbolTable> symbols = ReadCoffSymbolsFile(CoffPathBeside(kRom), &error);
    ASSERT_TRUE(symbols && symbols->Find("g_count")) << error;
    char countAt[16];
    // The address is formatted as H' followed by six hexadecimal digits, matching the runner's
    // message.
    std::snprintf(countAt, sizeof countAt, "H'%06X", symbols->Find("g_count")->address);
    const Case cases[] = {
        {"  - wait-serial: { text: NEVER, timeout: 50ms }\n", "wait-serial \"NEVER\"",
         "not seen within 50 ms; SCI1 sent \"P4=F0 P2=FF\\r\\n\""},
        {"  - wait-serial: { text: X, channel: 0, timeout: 1ms }\n", "wait-serial \"X\" on SCI0",
         "not seen within 1 ms; SCI0 sent \"\""},
        {"  - expect-pin: { part-id: led1, value: 1 }\n", "expect-pin led1 1", "led1 is 0"},
        {"  - wait-pin: { part-id: mcu, pin: P51, value: 1, timeout: 2ms }\n", "wait-pin P51 1",
         "P51 still 0 after 2 ms"},
        {"  - expect-lcd: { line: 1, text: HELLQ }\n", "expect-lcd line 1 \"HELLQ\"",
         "line 1 is \"HELLO\""},
        {"  - wait-lcd: { line: 2, text: RX Z, timeout: 5ms }\n", "wait-lcd line 2 \"RX Z\"",
         "not shown within 5 ms; line 2 is \"\""},
        {"  - expect-memory: { symbol: g_count, size: 2, value: 5 }\n",
         "expect-memory g_count (2 bytes) 5", "is 0 (H'0000) at " + std::string(countAt)},
        {"  - expect-memory: { address: 40000, value: 1 }\n", "expect-memory H'040000 (1 byte) 1",
         "cannot read memory at H'040000"},
    };
    // Each case puts its step between a READY wait and a 1 ms delay, so index 1 is the step that
    // fails and index 2 must stay NotRun.
    for (const Case& c : cases) {
        Board b;
        const ScenarioResult r = b.runner.Run(
            Load(std::string("  - wait-serial: \"READY\\r\\n\"\n") + c.step + "  - delay: 1ms\n"));
        ASSERT_EQ(r.steps.size(), 3u);
        EXPECT_EQ(r.steps[1].outcome, StepResult::Failed) << c.step;
        EXPECT_EQ(r.steps[1].description, c.description);
        EXPECT_EQ(r.steps[1].reason, c.reason);
        // Nothing runs after a failed step.
        EXPECT_EQ(r.steps[2].outcome, StepResult::NotRun) << c.step;
        // Failure() points at the failed step itself.
        EXPECT_EQ(r.Failure(), &r.steps[1]);
    }
}

TEST(ScenarioRunner, WaitSerialLooksAfterThePreviousMatch) {
    Board b;
    const ScenarioResult r = b.runner.Run(Load(R"(  - wait-serial: "P4="
  - wait-serial: { text: "P4=", timeout: 5ms }
)"));
    EXPECT_EQ(r.steps[1].outcome, StepResult::Failed);
    // The second wait searches only after the first match, so the "P4=" already matched is not
    // found again; what remains is "F0 P2=FF\r\n".
    EXPECT_EQ(r.steps[1].reason, "not seen within 5 ms; SCI1 sent \"F0 P2=FF\\r\\n\"");

    Board again;
    // Pressing sw4 makes the board send a fresh report, so a new "P4=" arrives, followed by 70 (F0
    // with another bit cleared).
    const ScenarioResult pressed = again.runner.Run(Load(R"(  - wait-serial: "P4="
  - set-control: { part-id: sw4, control: pressed, value: 1 }
  - wait-serial: { text: "P4=", timeout: 5ms }
  - wait-serial: "70 P2"
)"));
    EXPECT_TRUE(pressed.Passed()) << Summary(pressed);
}

TEST(ScenarioRunner, FailureTextEndsTheRunningStep) {
    Board b;
    // The failure text ends whichever step is running as soon as SCI1 sends it, even a delay.
    b.runner.FailOnSerial({"P4=F0"});
    const ScenarioResult r = b.runner.Run(Load("  - delay: 1s\n  - delay: 1ms\n"));
    EXPECT_EQ(r.steps[0].outcome, StepResult::Failed);
    EXPECT_EQ(r.steps[0].reason, "SCI1 sent the failure text \"P4=F0\"");
    // It stopped soon after the text, not at the end of the second.
    EXPECT_LT(r.seconds, 0.05);
}

// Output that no wait can look at any more is dropped; what is kept reads as before.
TEST(ScenarioRunner, ChattyOutputIsDroppedOnceSearched) {
    Board b;
    b.runner.FailOnSerial({"PANIC"});
    // 1.5 million bytes are fed to the runner as SCI1 output before Run starts, to make the kept
    // output grow.
    for (int i = 0; i < 1500000; ++i)
        b.runner.SerialByte(1, false, 'x', 0);
    for (char c : std::string("DONE"))
        b.runner.SerialByte(1, false, uint8_t(c), 0);
    // DONE is found at the end of the fed bytes and the board's READY after it, so the dropped
    // output loses nothing a later wait needs. The last wait reports only what came after READY.
    const ScenarioResult r = b.runner.Run(Load(R"(  - wait-serial: "DONE"
  - wait-serial: "READY"
  - wait-serial: { text: NEVER, timeout: 20ms }
)"));
    ASSERT_EQ(r.steps.size(), 3u);
    EXPECT_EQ(r.steps[0].outcome, StepResult::Passed);
    EXPECT_EQ(r.steps[1].outcome, StepResult::Passed) << r.steps[1].reason;
    EXPECT_EQ(r.steps[2].reason, "not seen within 20 ms; SCI1 sent \"\\r\\nP4=F0 P2=FF\\r\\n\"");
}

TEST(ScenarioRunner, AnalogInputReachesTheConverterOfTheChip) {
    // The chip-exact behaviour is used, so the reading comes from the chip's converter.
    Board b(true);
    const ScenarioResult r = b.runner.Run(Load(R"(  - wait-serial: "P2=FF\r\n"
  - set-control: { part-id: ain0, control: volts, value: 2.5 }
  - write-serial: "A"
  - wait-serial: "AN0=200\r\n"
)"));
    // The board program answers "A" with its reading of AN0, and 200 is the text expected for 2.5
    // V.
    EXPECT_TRUE(r.Passed()) << Summary(r);
    // The set-control value is stored in the chip's AnalogVoltages entry for input 0.
    EXPECT_EQ(b.mpu->AnalogVoltages[0], 2.5);
}

} // namespace
