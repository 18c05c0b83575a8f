// corvane-run's board options: what --press and --dip accept, and the program end to end on the
// switch test firmware and the demo, read from its --lcd and --leds output.

#include "tests/support/corvane_run_process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool Parse(std::vector<std::string> args, RunOptions& options, std::string& error) {
    args.push_back("rom.mot");
    return ParseCorvaneRunArgs(std::move(args), options, error);
}

TEST(CorvaneRunBoardOptions, SwitchEventsInCommandLineOrder) {
    RunOptions o;
    std::string error;
    ASSERT_TRUE(Parse({"--lcd", "--leds", "--press", "2@100-300", "--dip=18@0", "--dip", "0@5",
                       "--press", "4@0-1"},
                      o, error))
        << error;
    EXPECT_TRUE(o.lcd);
    EXPECT_TRUE(o.leds);
    ASSERT_EQ(o.switchEvents.size(), 6u);
    const SwitchEvent& press = o.switchEvents[0];
    EXPECT_EQ(press.kind, SwitchEvent::Press);
    EXPECT_EQ(press.tactSwitch, 1);
    EXPECT_EQ(press.atMs, 100u);
    EXPECT_EQ(o.switchEvents[1].kind, SwitchEvent::Release);
    EXPECT_EQ(o.switchEvents[1].atMs, 300u);
    EXPECT_EQ(o.switchEvents[2].kind, SwitchEvent::Dip);
    EXPECT_EQ(o.switchEvents[2].dip, 0x81);
    EXPECT_EQ(o.switchEvents[3].dip, 0x00);
    EXPECT_EQ(o.switchEvents[3].atMs, 5u);
    EXPECT_EQ(o.switchEvents[4].tactSwitch, 3);
}

TEST(CorvaneRunBoardOptions, BadValuesAreRefusedWithTheOptionNamed) {
    const std::vector<std::vector<std::string>> bad = {
        {"--press", "5@1-2"}, {"--press", "0@1-2"}, {"--press", "1@5-5"},
        {"--press", "1@5-3"}, {"--press", "1@-3"},  {"--press", "1"},
        {"--press", "1@2"},   {"--press", "1@2-x"}, {"--press", "1@1-99999999999"},
        {"--dip", "9@0"},     {"--dip", "11@0"},    {"--dip", "10@0"},
        {"--dip", "@0"},      {"--dip", "18"},      {"--dip", "18@x"},
        {"--dip", "1 8@0"},   {"--lcd=1"},          {"--press"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        RunOptions o;
        std::string error;
        EXPECT_FALSE(Parse(args, o, error));
        EXPECT_NE(error.find(args[0].substr(0, args[0].find('='))), std::string::npos) << error;
    }
    RunOptions o;
    std::string error;
    EXPECT_FALSE(Parse({"--until-sleep", "--dip", "1@0"}, o, error));
    EXPECT_NE(error.find("--until-sleep"), std::string::npos);
}

// The program's output; it must end normally and say nothing on its error output.
std::string RunCorvane(std::vector<std::string> args) {
    const ProcessResult r = RunCorvaneRun(std::move(args));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return r.out;
}

std::string Firmware(const char* name) {
    return std::string(FIRMWARE_DIR) + "/" + name + "/" + name + ".mot";
}

TEST(CorvaneRunBoard, SwitchesChangeAtTheirMomentsAndTheBoardIsPrinted) {
    struct Case {
        const char* ms;
        const char* output;
    };
    const Case cases[] = {
        {"40", "lcd1: |SW  0000        |\nlcd2: |DIP 10000001    |\nleds: 00\n"},
        {"150", "lcd1: |SW  1010        |\nlcd2: |DIP 10000001    |\nleds: 10\n"},
        {"300", "lcd1: |SW  0010        |\nlcd2: |DIP 00000000    |\nleds: 00\n"},
        {"500", "lcd1: |SW  0000        |\nlcd2: |DIP 00000000    |\nleds: 00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(
            RunCorvane({"--lcd", "--leds", "--ms", c.ms, "--press", "1@50-200", "--press",
                        "3@100-400", "--dip", "18@10", "--dip", "0@250", Firmware("switch_test")}),
            c.output);
    }
}

TEST(CorvaneRunBoard, DemoGreetsCountsAndShowsTheDipSwitch) {
    std::string out = RunCorvane({"--lcd", "--leds", "--ms", "600", "--dip", "27@0", "--press",
                                  "1@0-1000", Firmware("demo")});
    EXPECT_EQ(out.substr(0, 26), "lcd1: |Hello, Corvane! |\nl");
    EXPECT_NE(out.find("   01000010|\nleds: 10\n"), std::string::npos) << out;
    EXPECT_NE(out.find("lcd2: |T000"), std::string::npos) << out;
}

// --chip-exact reaches the board's LCD: its lines hold 40 positions.
TEST(CorvaneRunBoard, ChipExactSwitchesTheLcdToTheDataSheetsGeometry) {
    EXPECT_EQ(RunCorvane({"--chip-exact", "--lcd", "--ms", "100", Firmware("lcd_lines40")}),
              "lcd1: |d0123456789ABCDE|\nlcd2: | !              |\n");
    EXPECT_EQ(RunCorvane({"--lcd", "--ms", "100", Firmware("lcd_lines40")}),
              "lcd1: | 0123456789ABCDE|\nlcd2: |                |\n");
}

} // namespace
