// Programs in the patterns of firmware written by others (firmware/patterns), run by
// corvane-run in both behaviours: their scenarios, a clock that must not drift, and the note on
// an interrupt that the standard behaviour takes through the CCR mask.

#include "tests/support/corvane_run_process.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string PatternRom(const std::string& name) {
    return std::string(FIRMWARE_DIR) + "/" + name + "/" + name + ".mot";
}

std::string PatternScenario(const std::string& file) {
    return std::string(PATTERN_SCENARIO_DIR) + "/" + file;
}

struct ScenarioCase {
    const char* program;
    const char* scenario;
    bool chipExact;
    const char* failSerial = nullptr; // SCI1 must never send this
};

class PatternScenarios : public testing::TestWithParam<ScenarioCase> {};

TEST_P(PatternScenarios, Pass) {
    const ScenarioCase& c = GetParam();
    std::vector<std::string> args{"--scenario", PatternScenario(c.scenario)};
    if (c.chipExact) args.push_back("--chip-exact");
    if (c.failSerial) args.insert(args.end(), {"--fail-serial", c.failSerial});
    args.push_back(PatternRom(c.program));
    const ProcessResult r = RunCorvaneRun(args);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

const ScenarioCase kScenarioCases[] = {
    {"sci_status_zero", "sci_status_zero.yaml", false, "\xFF"},
    {"sci_status_zero", "sci_status_zero.yaml", true, "\xFF"},
    {"sci_stale_status", "sci_stale_status.yaml", false},
    {"sci_stale_status", "sci_stale_status.yaml", true},
    {"sci_clear_then_read", "sci_clear_then_read.yaml", false},
    {"sci_clear_then_read", "sci_clear_then_read.yaml", true},
    {"sci_overrun_lock", "sci_overrun_lock.yaml", false},
    {"sci_overrun_lock", "sci_overrun_lock.chip.yaml", true},
    {"sci_irq_console", "sci_irq_console.yaml", false},
    {"sci_irq_console", "sci_irq_console.yaml", true},
};

INSTANTIATE_TEST_SUITE_P(BothBehaviours, PatternScenarios, testing::ValuesIn(kScenarioCases),
                         [](const testing::TestParamInfo<ScenarioCase>& info) {
                             return std::string(info.param.program) +
                                    (info.param.chipExact ? "_chip" : "_standard");
                         });

// The value corvane-run --print shows for a variable ("g_ticks = 1000").
long PrintedValue(const ProcessResult& r, const std::string& name) {
    const std::string prefix = name + " = ";
    for (const std::string& line : Lines(r.out))
        if (line.rfind(prefix, 0) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 0);
    ADD_FAILURE() << "no " << name << " in: " << r.out << r.err;
    return -1;
}

// ITU0 cleared on compare match A every 1600 states: 1000 interrupts in 100 ms, within 1 %,
// however the run loop batches the states.
TEST(PatternTimers, PeriodicCompareMatchKeepsItsPeriod) {
    for (bool chipExact : {false, true}) {
        std::vector<std::string> args{"--ms", "100", "--print", "g_ticks"};
        if (chipExact) args.push_back("--chip-exact");
        args.push_back(PatternRom("itu_clock"));
        const long ticks = PrintedValue(RunCorvaneRun(args), "g_ticks");
        EXPECT_GE(ticks, 990) << (chipExact ? "chip-exact" : "standard");
        EXPECT_LE(ticks, 1010) << (chipExact ? "chip-exact" : "standard");
    }
}

// Firmware that never clears CCR I: the standard behaviour takes its timer interrupt and says
// once that the chip would not; the chip-exact behaviour holds it back and says nothing.
TEST(PatternInterrupts, NotesAnInterruptTakenThroughTheMaskOnce) {
    const ProcessResult standard =
        RunCorvaneRun({"--ms", "50", "--print", "g_ticks", PatternRom("masked_interrupt")});
    EXPECT_GT(PrintedValue(standard, "g_ticks"), 40);
    const std::vector<std::string> notes = Lines(standard.err);
    ASSERT_EQ(notes.size(), 1u) << standard.err;
    EXPECT_NE(notes[0].find("interrupt vector 24"), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("CCR.I = 1"), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("--chip-exact"), std::string::npos) << notes[0];

    const ProcessResult chip = RunCorvaneRun(
        {"--ms", "50", "--print", "g_ticks", "--chip-exact", PatternRom("masked_interrupt")});
    EXPECT_EQ(PrintedValue(chip, "g_ticks"), 0);
    EXPECT_EQ(chip.err, "");

    // Firmware that unmasks first is never told anything.
    const ProcessResult clock =
        RunCorvaneRun({"--ms", "20", "--print", "g_ticks", PatternRom("itu_clock")});
    EXPECT_EQ(clock.err, "");
}

} // namespace
