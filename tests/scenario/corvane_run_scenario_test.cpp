// corvane-run --scenario, --expect-serial and --fail-serial as a CI job runs them: TAP on
// standard output, exit status 0 when all passed, 1 when a step failed, 2 for a bad file or
// option.

#include "tests/scenario/scenario_files.h"
#include "tests/support/corvane_run_process.h"

#include <gtest/gtest.h>

namespace {

TEST(CorvaneRunScenario, PrintsTapAndExitsByTheOutcome) {
    const std::string passing = WriteScenario("passing.yaml", kPassing);
    const std::string failing = WriteScenario("failing.yaml", kFailing);

    ProcessResult ok = RunCorvaneRun({"--scenario", passing, ScenarioBoardRom()});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_EQ(ok.out, "1..4\n"
                      "# switches (" +
                          passing +
                          ")\n"
                          "ok 1 - wait-serial \"P4=F0 P2=FF\" (11.805 ms)\n"
                          "ok 2 - set-control sw1 pressed 1\n"
                          "ok 3 - wait-serial \"P4=E0 P2=FF\" (0.062 ms)\n"
                          "ok 4 - expect-pin led1 1\n");

    // Two files: one plan, numbers running on, each from a fresh reset (the failing one sees
    // the greeting again).
    ProcessResult both =
        RunCorvaneRun({"--scenario", failing, "--scenario", passing, ScenarioBoardRom()});
    EXPECT_EQ(both.exitCode, 1);
    EXPECT_EQ(Lines(both.out), (std::vector<std::string>{
                                   "1..7",
                                   "# never (" + failing + ")",
                                   "ok 1 - wait-serial \"READY\" (11.705 ms)",
                                   "not ok 2 - wait-serial \"NEVER\": not seen within 50 ms; "
                                   "SCI1 sent \"\\r\\nP4=F0 P2=FF\\r\\n\"",
                                   "ok 3 - expect-lcd line 1 \"HELLO\" # SKIP not run after a "
                                   "failed step",
                                   "# switches (" + passing + ")",
                                   "ok 4 - wait-serial \"P4=F0 P2=FF\" (11.805 ms)",
                                   "ok 5 - set-control sw1 pressed 1",
                                   "ok 6 - wait-serial \"P4=E0 P2=FF\" (0.062 ms)",
                                   "ok 7 - expect-pin led1 1",
                               }));
}

// The example scenarios beside the program, as the README's grading loop runs them.
TEST(CorvaneRunScenario, ExampleScenariosPass) {
    std::vector<std::string> args;
    for (const char* name : {"greeting", "switches", "echo"})
        args.insert(args.end(), {"--scenario", std::string(SCENARIO_DIR) + "/" + name + ".yaml"});
    args.push_back(ScenarioBoardRom());
    ProcessResult r = RunCorvaneRun(args);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(Lines(r.out).at(0), "1..28");
}

TEST(CorvaneRunScenario, SerialTextsWithoutAFile) {
    ProcessResult seen = RunCorvaneRun(
        {"--expect-serial", "READY", "--expect-serial", "P2=FF", "--ms", "50", ScenarioBoardRom()});
    EXPECT_EQ(seen.exitCode, 0);
    EXPECT_EQ(Lines(seen.out)[0], "1..2");

    ProcessResult late =
        RunCorvaneRun({"--expect-serial", "NEVER", "--ms", "20", ScenarioBoardRom()});
    EXPECT_EQ(late.exitCode, 1);
    EXPECT_EQ(Lines(late.out).back(), "not ok 1 - wait-serial \"NEVER\": not seen within 20 ms; "
                                      "SCI1 sent \"READY\\r\\nP4=F0 P2=FF\\r\\n\"");

    // A failure text alone watches for --ms; it also fails a scenario's step.
    ProcessResult failed =
        RunCorvaneRun({"--fail-serial", "P4=F0", "--ms", "100", ScenarioBoardRom()});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(Lines(failed.out).back(),
              "not ok 1 - delay 100 ms: SCI1 sent the failure text \"P4=F0\"");
    ProcessResult quiet =
        RunCorvaneRun({"--fail-serial", "PANIC", "--ms", "30", ScenarioBoardRom()});
    EXPECT_EQ(quiet.exitCode, 0);
    const std::string passing = WriteScenario("passing.yaml", kPassing);
    ProcessResult scenario =
        RunCorvaneRun({"--fail-serial", "P4=E0", "--scenario", passing, ScenarioBoardRom()});
    EXPECT_EQ(scenario.exitCode, 1);
    EXPECT_EQ(Lines(scenario.out)[4],
              "not ok 3 - wait-serial \"P4=E0 P2=FF\": SCI1 sent the failure text \"P4=E0\"");
}

TEST(CorvaneRunScenario, FileAndOptionErrorsExitWithTwo) {
    const std::string passing = WriteScenario("passing.yaml", kPassing);
    const std::string bad =
        WriteScenario("bad.yaml", "name: b\nversion: 1\nsteps:\n  - delay: 1ms\n  - expect-pin: { "
                                  "part-id: led3, value: 1 }\n");
    const std::string symbol = WriteScenario(
        "symbol.yaml",
        "name: s\nversion: 1\nsteps:\n  - expect-memory: { symbol: g_none, value: 1 }\n");
    struct Case {
        std::vector<std::string> args;
        std::string error; // the first line of standard error
    };
    const Case cases[] = {
        {{"--scenario", passing, "--scenario", bad, ScenarioBoardRom()},
         "corvane-run: " + bad + ":5:28: unknown part \"led3\" (parts: led1, led2, mcu)"},
        {{"--scenario", symbol, ScenarioBoardRom()},
         "corvane-run: " + symbol + ":4:5: no symbol \"g_none\" (not among the symbols of " +
             std::string(FIRMWARE_DIR) + "/scenario_board/scenario_board.coff)"},
        {{"--scenario", "/nonexistent.yaml", ScenarioBoardRom()},
         "corvane-run: /nonexistent.yaml: cannot open the file"},
        {{"--scenario", passing, "/nonexistent.mot"},
         "corvane-run: cannot load ROM file /nonexistent.mot: no such file"},
        {{"--scenario", passing, "--lcd", ScenarioBoardRom()},
         "corvane-run: --lcd cannot be combined with --scenario, --expect-serial or "
         "--fail-serial: a scenario drives the board and prints its results as TAP"},
        {{"--junit", "r.xml", ScenarioBoardRom()},
         "corvane-run: --junit reports scenarios: give --scenario, --expect-serial or "
         "--fail-serial"},
        {{"--scenario", passing, "--junit", "/nonexistent/r.xml", ScenarioBoardRom()},
         "corvane-run: --junit /nonexistent/r.xml: cannot write the report"},
    };
    for (const Case& c : cases) {
        ProcessResult r = RunCorvaneRun(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.error;
        EXPECT_EQ(Lines(r.err).at(0), c.error);
    }
}

} // namespace
