// corvane-run: its option table, and the program end to end on a firmware that sleeps.

#include "core/h83048f.h"
#include "loader/srecord_loader.h"
#include "tests/support/corvane_run_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(CorvaneRunOptions, DefaultsAndEveryOption) {
    RunOptions o;
    std::string error;
    // With only a ROM path every option keeps its default.
    ASSERT_TRUE(ParseCorvaneRunArgs({"rom.mot"}, o, error)) << error;
    EXPECT_EQ(o.mode, 7);
    EXPECT_EQ(o.clockMHz, 16.0);
    EXPECT_EQ(o.milliseconds, 1000u);
    EXPECT_FALSE(o.untilSleep);
    EXPECT_FALSE(o.regs);
    EXPECT_TRUE(o.dumps.empty());

    RunOptions p;
    // Both "--opt value" and "--opt=value" work; dump addresses are hexadecimal with or without
    // 0x, so FEF10 is 0x0FEF10, while lengths are decimal.
    ASSERT_TRUE(ParseCorvaneRunArgs({"--mode", "5", "--clock=2.5", "--ms", "0", "--until-sleep",
                                     "--regs", "--dump", "FEF10:32", "--dump=0x0:1", "rom.mot"},
                                    p, error))
        << error;
    EXPECT_EQ(p.mode, 5);
    EXPECT_EQ(p.clockMHz, 2.5);
    EXPECT_EQ(p.milliseconds, 0u);
    EXPECT_TRUE(p.untilSleep);
    EXPECT_TRUE(p.regs);
    ASSERT_EQ(p.dumps.size(), 2u);
    EXPECT_EQ(p.dumps[0].address, 0x0FEF10u);
    EXPECT_EQ(p.dumps[0].length, 32u);
    EXPECT_EQ(p.dumps[1].address, 0u);
    EXPECT_EQ(p.rom, "rom.mot");
    // gdbPort stays unset without --gdb; below, port 0 is accepted.
    EXPECT_FALSE(p.gdbPort);

    RunOptions g;
    ASSERT_TRUE(ParseCorvaneRunArgs({"--gdb", "0", "--gdb-address", "0.0.0.0", "--watch", "FEF10:2",
                                     "--rwatch", "counter", "--realtime", "rom.mot"},
                                    g, error))
        << error;
    EXPECT_EQ(g.gdbPort, 0);
    EXPECT_EQ(g.gdbAddress, "0.0.0.0");
    EXPECT_EQ(g.watches, std::vector<std::string>{"FEF10:2"});
    EXPECT_EQ(g.readWatches, std::vector<std::string>{"counter"});
}

TEST(CorvaneRunOptions, RefusesBadCommandLines) {
    // Refused here: modes outside 1 to 7 or with trailing text, clocks outside 1 to 16 MHz, ms
    // beyond 32 bits or empty, dumps without a length or running past H'FFFFFF (FFFFFF:2 ends one
    // byte beyond), values on flags, --gdb with --until-sleep or --press, non-numeric or
    // out-of-range addresses, --gdb-address without --gdb, an empty watch, and --rwatch with
    // --sci0 stdio.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"a.mot", "b.mot"},
        {"--bogus", "a.mot"},
        {"--mode", "0", "a.mot"},
        {"--mode", "8", "a.mot"},
        {"--mode", "7x", "a.mot"},
        {"--mode"},
        {"--clock", "0.99", "a.mot"},
        {"--clock", "16.01", "a.mot"},
        {"--clock", "fast", "a.mot"},
        {"--ms", "-1", "a.mot"},
        {"--ms", "4294967296", "a.mot"},
        {"--ms", "", "a.mot"},
        {"--dump", "FEF10", "a.mot"},
        {"--dump", "G0:1", "a.mot"},
        {"--dump", "FEF10:x", "a.mot"},
        {"--dump", "FFFFFF:2", "a.mot"},
        {"--dump", "1000000:0", "a.mot"},
        {"--regs=1", "a.mot"},
        {"--gdb", "65536", "a.mot"},
        {"--gdb", "-1", "a.mot"},
        {"--gdb", "0", "--until-sleep", "a.mot"},
        {"--gdb", "0", "--press", "1@0-10", "a.mot"},
        {"--gdb", "0", "--gdb-address", "localhost", "a.mot"},
        {"--gdb", "0", "--gdb-address", "1.2.3", "a.mot"},
        {"--gdb", "0", "--gdb-address", "1.2.3.256", "a.mot"},
        {"--gdb-address", "0.0.0.0", "a.mot"}, // without --gdb
        {"--watch", "", "a.mot"},
        {"--rwatch", "FEF10", "--sci0", "stdio", "a.mot"},
    };
    for (const auto& args : cases) {
        RunOptions o;
        std::string error;
        std::string line;
        for (const std::string& a : args)
            line += a + " ";
        EXPECT_FALSE(ParseCorvaneRunArgs(args, o, error)) << line;
        // Every refusal must also explain itself in error.
        EXPECT_FALSE(error.empty()) << line;
    }
}

TEST(CorvaneRun, StopsAfterSleepAndPrintsRegistersAndMemory) {
    ProcessResult r = RunCorvaneRun(
        {"--until-sleep", "--regs", "--dump", "FEF10:20", "--dump", "0:2", TEST_SLEEP_MARKER_MOT});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The register line, then the two dumps.
    size_t lineEnd = r.out.find('\n');
    ASSERT_NE(lineEnd, std::string::npos) << r.out;
    std::string regs = r.out.substr(0, lineEnd + 1), dumps = r.out.substr(lineEnd + 1);
    // Dumps give a six-digit address and at most 16 bytes per line, so 20 bytes split as 16 + 4.
    EXPECT_EQ(dumps, "0FEF10: 12 34 56 78 CA FE F0 0D 00 00 00 01 80 00 00 00\n"
                     "0FEF20: 00 00 00 00\n"
                     "000000: 00 00\n");
    unsigned er[8], pc, ccr;
    int consumed = 0;
    // %n records the characters read: 8 × 13 for the ER fields, 10 for PC, 6 for CCR and the
    // newline make 121.
    ASSERT_EQ(std::sscanf(regs.c_str(),
                          "ER0=%8X ER1=%8X ER2=%8X ER3=%8X ER4=%8X ER5=%8X ER6=%8X ER7=%8X "
                          "PC=%6X CCR=%2X\n%n",
                          &er[0], &er[1], &er[2], &er[3], &er[4], &er[5], &er[6], &er[7], &pc, &ccr,
                          &consumed),
              10)
        << regs;
    EXPECT_EQ(consumed, 121) << regs;
    char expected[128];
    // sscanf's %X also takes lower case and short fields, so the line is reprinted zero-padded in
    // upper case and compared whole.
    std::snprintf(expected, sizeof expected,
                  "ER0=%08X ER1=%08X ER2=%08X ER3=%08X ER4=%08X ER5=%08X ER6=%08X ER7=%08X "
                  "PC=%06X CCR=%02X\n",
                  er[0], er[1], er[2], er[3], er[4], er[5], er[6], er[7], pc, ccr);
    EXPECT_EQ(regs, expected) << "upper-case hexadecimal, fixed widths";
    EXPECT_EQ(er[0], 0u) << "main returned 0 in R0";
    EXPECT_EQ(er[7], 0x0FFF10u) << "the stack is balanced again after main";

    // PC stands right after the SLEEP that ended the run.
    auto image = std::make_unique<uint8_t[]>(kImageSize);
    ASSERT_TRUE(LoadRomFile(TEST_SLEEP_MARKER_MOT, image.get()));
    // pc of at least 2 keeps pc - 2 from wrapping below the image.
    ASSERT_GE(pc, 2u);
    // The two bytes before PC must hold the SLEEP instruction that ended the run.
    EXPECT_EQ(image[pc - 2], 0x01);
    EXPECT_EQ(image[pc - 1] & 0xF0, 0x80);
}

TEST(CorvaneRun, BadOptionGivesUsageAndExitCode2) {
    // 20 MHz is above the 16 MHz limit.
    ProcessResult r = RunCorvaneRun({"--clock", "20", TEST_SLEEP_MARKER_MOT});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("usage: corvane-run"), std::string::npos) << r.err;
}

TEST(CorvaneRun, UnloadableRomIsReportedWithExitCode2) {
    // The file is never created, so loading fails with "no such file".
    std::string path = testing::TempDir() + "corvane_run_missing.mot";
    ProcessResult r = RunCorvaneRun({"--regs", path});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "corvane-run: cannot load ROM file " + path + ": no such file\n");
}

// Damaged records load as ever and the program runs; one warning per kind names the first line.
TEST(CorvaneRun, DamagedRecordsAreWarnedOfOncePerKind) {
    std::ifstream firmware(TEST_SLEEP_MARKER_MOT);
    std::stringstream text;
    text << firmware.rdbuf();
    const std::string sound = text.str();
    // Appended records are numbered from lines + 1, which at() adds to.
    const size_t lines = size_t(std::count(sound.begin(), sound.end(), '\n'));
    const std::string path = testing::TempDir() + "corvane_run_damaged.mot";
    std::ofstream(path) << sound << "S2050FF000AB00\n"         // bad checksum
                        << "S2130FF000AABB\n"                  // ends early
                        << "S309FFFFFFF0AABBCCDDFB\n"          // beyond H'FFFFFF
                        << "S2050FF000AB00\nS2050FF000AB00\n"; // two more bad checksums

    ProcessResult r = RunCorvaneRun({"--until-sleep", "--dump", "FEF10:4", path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "0FEF10: 12 34 56 78\n");
    const auto at = [&](size_t line) { return path + ":" + std::to_string(lines + line) + ": "; };
    // Each kind names only its first line and counts the rest: the bad checksums sit at lines + 1,
    // + 4 and + 5, giving 3 in all.
    EXPECT_EQ(r.err, "corvane-run: warning: " + at(1) +
                         "bad checksum (3 records in all); loaded "
                         "as read\n"
                         "corvane-run: warning: " +
                         at(2) +
                         "short record (1 record in all); only "
                         "complete data bytes loaded\n"
                         "corvane-run: warning: " +
                         at(3) +
                         "bytes beyond address H'FFFFFF (1 record "
                         "in all); those bytes dropped\n");
    // Removes the temporary ROM so runs do not share it.
    std::remove(path.c_str());
}

} // namespace
