// corvane-run --vcd: the file a standard tool reads. sigrok-cli's UART decoder finds the
// firmware's serial bytes on TxD1 in both behaviours.

#include "tests/support/corvane_run_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

const std::string kPinPattern = std::string(FIRMWARE_DIR) + "/pin_pattern/pin_pattern.mot";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class TempVcd {
  public:
    TempVcd() : path_("/tmp/corvane_vcd_" + std::to_string(getpid()) + ".vcd") {}
    ~TempVcd() { std::remove(path_.c_str()); }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

class CorvaneRunVcd : public ::testing::TestWithParam<bool> {};

TEST_P(CorvaneRunVcd, SigrokDecodesTheFirmwaresBytesOnTxD1) {
    TempVcd vcd;
    std::vector<std::string> args = {"--vcd", vcd.Path(), "--vcd-pins", "P9,P5",
                                     "--ms",  "4",        kPinPattern};
    if (GetParam()) args.insert(args.begin(), "--chip-exact");
    ProcessResult run = RunCorvaneRun(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");

    const std::string text = ReadFile(vcd.Path());
    EXPECT_NE(text.find("$timescale 100ps $end"), std::string::npos); // 62.5 ns states
    EXPECT_NE(text.find(" P91 $end"), std::string::npos);
    EXPECT_NE(text.find(" P53 $end"), std::string::npos);
    EXPECT_EQ(text.find(" P10 $end"), std::string::npos); // not asked for

    ProcessResult decode =
        RunProgram("/usr/bin/env", {"sigrok-cli", "-I", "vcd", "-i", vcd.Path(), "-P",
                                    "uart:rx=P91:baudrate=19231", "-A", "uart=rx-data"});
    ASSERT_EQ(decode.exitCode, 0) << decode.err;
    EXPECT_EQ(decode.out, "uart-1: 4F\nuart-1: 4B\nuart-1: 0D\nuart-1: 0A\n");
}

INSTANTIATE_TEST_SUITE_P(, CorvaneRunVcd, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ChipExact" : "Standard"; });

TEST(CorvaneRunVcdOptions, RefusesBadPinListsAndUnwritableFiles) {
    RunOptions o;
    std::string error;
    ASSERT_TRUE(ParseCorvaneRunArgs({"--vcd", "t.vcd", "rom.mot"}, o, error)) << error;
    EXPECT_EQ(o.vcdPath, "t.vcd");
    EXPECT_TRUE(o.vcdPins.empty());
    const struct {
        std::vector<std::string> args;
        const char* named; // in the reason
    } bad[] = {
        {{"--vcd", "t.vcd", "--vcd-pins", "P9,PZ", "rom.mot"}, "--vcd-pins"},
        {{"--vcd-pins", "P9", "rom.mot"}, "--vcd FILE"},
        {{"--vcd", "t.vcd", "--disassemble", "0:2", "rom.mot"}, "--disassemble"},
    };
    for (const auto& b : bad) {
        RunOptions p;
        EXPECT_FALSE(ParseCorvaneRunArgs(b.args, p, error)) << b.named;
        EXPECT_NE(error.find(b.named), std::string::npos) << error;
    }
    ProcessResult run = RunCorvaneRun({"--vcd", "/nonexistent/dir/t.vcd", kPinPattern});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("/nonexistent/dir/t.vcd"), std::string::npos) << run.err;
}

} // namespace
