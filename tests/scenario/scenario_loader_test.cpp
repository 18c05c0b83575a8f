// The scenario loader: every refusal names the file, line and column, so a scenario never
// half-runs; the accepted forms of each step.

#include "debugger/symbol_table.h"
#include "scenario/scenario_loader.h"
#include "tests/scenario/scenario_files.h"
#include "trace/pins.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A scenario whose steps are `steps` (each line indented as a list item under steps:, which
// starts on line 4).
std::string WithSteps(const std::string& steps) {
    return "name: t\nversion: 1\nsteps:\n" + steps;
}

// One text the loader must refuse: what labels the case when it fails, and error is compared as
// the exact whole message.
struct Refused {
    const char* what;
    std::string text;
    const char* error; // the whole message
};

// Columns are 1-based and point at the offending token: in "  - wait-serial: { text: A, timout:
// 5ms }" the key timout begins at column 29.
TEST(ScenarioLoader, RefusesWithFileLineAndColumn) {
    const Refused cases[] = {
        {"unknown step", WithSteps("  - wait-serial: A\n  - press: sw1\n"),
         "t.yaml:5:5: unknown step \"press\" (steps: wait-serial, write-serial, set-control, "
         "expect-pin, wait-pin, expect-lcd, wait-lcd, expect-memory, delay)"},
        {"unknown key", WithSteps("  - wait-serial: { text: A, timout: 5ms }\n"),
         "t.yaml:4:29: unknown key \"timout\" in wait-serial (keys: text, channel, timeout)"},
        {"unknown part",
         WithSteps("  - set-control: { part-id: sw5, control: pressed, value: 1 }\n"),
         "t.yaml:4:29: unknown part \"sw5\" (parts: sw1..sw4, dip, ain0..ain7)"},
        {"part of another step kind",
         WithSteps("  - set-control: { part-id: led1, control: pressed, value: 1 }\n"),
         "t.yaml:4:29: set-control cannot use part led1 (parts: sw1..sw4, dip, ain0..ain7)"},
        {"unknown control",
         WithSteps("  - set-control: { part-id: dip, control: pole9, value: 1 }\n"),
         "t.yaml:4:43: unknown control \"pole9\" of dip (controls: pole1..pole8)"},
        {"bad switch value",
         WithSteps("  - set-control: { part-id: sw1, control: pressed, value: 2 }\n"),
         "t.yaml:4:59: value must be a whole number from 0 to 1, not \"2\""},
        {"volts out of range",
         WithSteps(
             "  - delay: 1ms\n  - set-control: { part-id: ain7, control: volts, value: 5.5 }\n"),
         "t.yaml:5:58: value must be a number from 0 to 5, not \"5.5\""},
        {"time without unit", WithSteps("  - delay: 20\n"),
         "t.yaml:4:12: delay must be an emulated time like 500ms, 20us or 1.5s, not \"20\""},
        {"zero timeout", WithSteps("  - wait-pin: { part-id: led1, value: 1, timeout: 0ms }\n"),
         "t.yaml:4:51: timeout must be longer than 0"},
        {"unknown pin", WithSteps("  - expect-pin: { part-id: mcu, pin: P58, value: 0 }\n"),
         "t.yaml:4:38: unknown pin \"P58\" (pins: P10..PB7)"},
        {"pin missing", WithSteps("  - expect-pin: { part-id: mcu, value: 0 }\n"),
         "t.yaml:4:17: expect-pin needs pin"},
        {"LCD line 3", WithSteps("  - expect-lcd: { line: 3, text: HELLO }\n"),
         "t.yaml:4:25: line must be a whole number from 1 to 2, not \"3\""},
        {"memory value too wide",
         WithSteps("  - expect-memory: { address: FF000, size: 1, value: 256 }\n"),
         "t.yaml:4:54: value must be a whole number from -128 to 255, not \"256\""},
        {"symbol and address",
         WithSteps("  - expect-memory: { symbol: a, address: 0, value: 1 }\n"),
         "t.yaml:4:20: expect-memory needs either symbol or address"},
        {"channel 2", WithSteps("  - write-serial: { text: Q, channel: 2 }\n"),
         "t.yaml:4:39: channel must be a whole number from 0 to 1, not \"2\""},
        {"bad hexadecimal bytes", WithSteps("  - write-serial: { bytes: \"02 4G\" }\n"),
         "t.yaml:4:28: bytes must be hexadecimal bytes like \"02 48 30 03\": not a hexadecimal "
         "byte: 4G"},
        {"unknown top-level key", "name: t\nversion: 1\nauthor: me\nsteps:\n  - delay: 1ms\n",
         "t.yaml:3:1: unknown key \"author\" in a scenario (keys: name, version, steps)"},
        {"version 2", "name: t\nversion: 2\nsteps:\n  - delay: 1ms\n",
         "t.yaml:2:10: version must be a whole number from 1 to 1, not \"2\""},
        {"no steps", "name: t\nversion: 1\nsteps: []\n",
         "t.yaml:3:8: steps must be a list of at least one step"},
        {"YAML syntax", WithSteps("  - wait-serial: [A\n  - delay: 1ms\n"),
         "t.yaml:5:10: YAML: end of sequence flow not found"},
        {"a step with two kinds", WithSteps("  - delay: 1ms\n    wait-serial: A\n"),
         "t.yaml:4:5: a step is one of wait-serial, write-serial, set-control, expect-pin, "
         "wait-pin, expect-lcd, wait-lcd, expect-memory, delay with its value"},
    };
    // Each case loads on its own, and a refusal must both return no scenario and fill error.
    for (const Refused& c : cases) {
        std::string error;
        EXPECT_FALSE(LoadScenarioText(c.text, "t.yaml", error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

// Every step kind in its short and map forms, checked for the values the loader fills in when keys
// are left out.
TEST(ScenarioLoader, ReadsEveryStepKind) {
    const std::string text = WithSteps(R"(  - wait-serial: "P4=F0"
  - wait-serial: { text: "OK\r\n", channel: 0, timeout: 500ms }
  - write-serial: "Q"
  - write-serial: { bytes: [0x02, 72, 3], channel: 0 }
  - write-serial: { bytes: "02 48" }
  - set-control: { part-id: sw4, control: pressed, value: 1 }
  - set-control: { part-id: dip, control: pole8, value: 1 }
  - set-control: { part-id: ain3, control: volts, value: 2.5 }
  - expect-pin: { part-id: led2, value: 1 }
  - wait-pin: { part-id: mcu, pin: PB7, value: 0, timeout: 1.5us }
  - expect-lcd: { line: 2, text: "RX Q  " }
  - wait-lcd: { part-id: lcd, line: 1, text: HELLO }
  - expect-memory: { symbol: g_count, size: 2, value: -1 }
  - expect-memory: { address: 0xFF000, size: 4, value: 46 }
  - delay: 2 s
)");
    std::string error;
    std::optional<Scenario> s = LoadScenarioText(text, "t.yaml", error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->steps.size(), 15u);
    const std::vector<Step>& st = s->steps;
    // The short form of wait-serial defaults to channel 1 (SCI1) and to a timeout of one second.
    EXPECT_EQ(st[0].channel, 1);
    EXPECT_EQ(st[0].nanoseconds, 1000000000u); // the default timeout
    EXPECT_EQ(std::string(st[0].bytes.begin(), st[0].bytes.end()), "P4=F0");
    EXPECT_EQ(st[1].channel, 0);
    EXPECT_EQ(st[1].nanoseconds, 500000000u);
    EXPECT_EQ(std::string(st[1].bytes.begin(), st[1].bytes.end()), "OK\r\n");
    // A YAML list of bytes takes hexadecimal and decimal alike: 0x02, 72 and 3 become 02 48 03,
    // and the string "02 48" gives the same first two bytes.
    EXPECT_EQ(st[3].bytes, (std::vector<uint8_t>{0x02, 0x48, 0x03}));
    EXPECT_FALSE(st[3].bytesGivenAsText);
    EXPECT_EQ(st[4].bytes, (std::vector<uint8_t>{0x02, 0x48}));
    EXPECT_EQ(st[5].part, PartKind::TactSwitch);
    // Switches, dip poles and LEDs are numbered from 1 in the text but indexed from 0: sw4 gives
    // 3, pole8 gives 7 and led2 gives 1. Analog inputs already count from 0, so ain3 stays 3.
    EXPECT_EQ(st[5].index, 3);
    EXPECT_EQ(st[6].index, 7);
    EXPECT_EQ(st[7].part, PartKind::Analog);
    EXPECT_EQ(st[7].index, 3);
    EXPECT_DOUBLE_EQ(st[7].value, 2.5);
    EXPECT_EQ(st[8].index, 1);
    EXPECT_EQ(st[9].pin, *PinNumber("PB7"));
    // 1.5us is held as 1500 whole nanoseconds.
    EXPECT_EQ(st[9].nanoseconds, 1500u);
    // Trailing spaces of LCD text are dropped: "RX Q  " is stored as "RX Q".
    EXPECT_EQ(st[10].text, "RX Q");
    // -1 with size 2 is stored as its two-byte pattern 0xFFFF, so a negative value wraps to the
    // size given.
    EXPECT_EQ(st[12].expected, 0xFFFFu);
    EXPECT_EQ(st[13].address, 0xFF000u);
    // "2 s" with a space between number and unit still parses, giving 2000000000 ns.
    EXPECT_EQ(st[14].nanoseconds, 2000000000u);
    EXPECT_EQ(st[14].place.line, 18);
    EXPECT_EQ(st[14].place.column, 5);

    // Symbols resolve before anything runs; a missing one is refused at its step.
    SymbolTable symbols;
    symbols.Add({0xFEF20, "g_count", false});
    // Resolving writes the symbol's address into the step. The third argument is appended in
    // parentheses to a missing-symbol error, and it is empty here since none is expected.
    ASSERT_TRUE(ResolveScenarioSymbols(*s, &symbols, "", error)) << error;
    EXPECT_EQ(s->steps[12].address, 0xFEF20u);
    s->steps[12].symbol = "g_missing";
    EXPECT_FALSE(ResolveScenarioSymbols(*s, &symbols, "not in t.coff", error));
    EXPECT_EQ(error, "t.yaml:16:5: no symbol \"g_missing\" (not in t.coff)");
}

TEST(ScenarioLoader, EmulatedTimes) {
    // The result is in nanoseconds: 500ms is 500 × 10^6 and 20us is 20 × 10^3.
    EXPECT_EQ(ParseEmulatedTime("500ms"), 500000000u);
    EXPECT_EQ(ParseEmulatedTime("20us"), 20000u);
    EXPECT_EQ(ParseEmulatedTime("1.5s"), 1500000000u);
    // A space before the unit and trailing zeros in the fraction are both accepted.
    EXPECT_EQ(ParseEmulatedTime("12.480 ms"), 12480000u);
    // Half a nanosecond is not a whole number of nanoseconds, so it is refused rather than
    // rounded.
    EXPECT_EQ(ParseEmulatedTime("0.0005us"), std::nullopt); // finer than a nanosecond
    // Refused: empty text, a unit alone, a number alone, the unknown units m and h, a sign, two
    // decimal points and trailing text. 7200s is well formed but still refused, being above the
    // longest time the parser takes.
    for (const char* bad : {"", "ms", "5", "5 m", "-1ms", "1.2.3ms", "5msx", "2h", "7200s"})
        EXPECT_EQ(ParseEmulatedTime(bad), std::nullopt) << bad;
}

TEST(ScenarioLoader, FilesThatCannotBeRead) {
    std::string error;
    // A missing path cannot be opened. A directory opens but cannot be read, which gives a
    // different message.
    EXPECT_FALSE(LoadScenarioFile("/nonexistent/s.yaml", error));
    EXPECT_EQ(error, "/nonexistent/s.yaml: cannot open the file");
    EXPECT_FALSE(LoadScenarioFile("/", error));
    EXPECT_EQ(error, "/: cannot read the file");
    const std::string empty = ScenarioTempDir() + "empty.yaml";
    // An empty file reads without error but holds no YAML map, so the refusal states the shape
    // that is expected.
    std::ofstream(empty).close();
    EXPECT_FALSE(LoadScenarioFile(empty, error));
    EXPECT_EQ(error, empty + ": a scenario is a map with name, version and steps");
}

} // namespace
