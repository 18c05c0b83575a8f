// corvane-run's --break and --trace, run as a real process on real firmware, its symbols read
// from the .coff file beside the .mot.

#include "debugger/code_location.h"
#include "debugger/coff_symbols.h"
#include "tests/support/corvane_run_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

class CorvaneRunDebugTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        std::optional<SymbolTable> table =
            ReadCoffSymbolsFile(CoffPathBeside(DEBUG_CALLS_MOT), &error);
        ASSERT_TRUE(table) << error;
        symbols = std::move(*table);
    }

    std::string BreakLine(const char* symbol) const {
        const Symbol* s = symbols.Find(symbol);
        EXPECT_TRUE(s) << symbol;
        return "break: PC=" + DescribeAddress(s ? s->address : 0, &symbols);
    }

    SymbolTable symbols;
};

TEST_F(CorvaneRunDebugTest, BreakStopsBeforeTheInstructionThenPrintsTheOutputs) {
    ProcessResult r =
        RunCorvaneRun({"--break", "recurse", "--regs", "--dump", "FEF14:4", DEBUG_CALLS_MOT});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0].substr(0, BreakLine("recurse").size() + 1), BreakLine("recurse") + " ");
    EXPECT_EQ(lines[0], "break: PC=00015A <recurse> debug_calls.c:30")
        << "the form, as the firmware is linked";
    char pc[16];
    std::snprintf(pc, sizeof pc, "PC=%06X", symbols.Find("recurse")->address);
    EXPECT_NE(lines[1].find(pc), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "0FEF14: 00 00 00 00") << "no round has finished yet";
}

TEST_F(CorvaneRunDebugTest, TheFirstBreakpointReachedEndsTheRun) {
    const struct {
        std::vector<std::string> args;
        const char* symbol;
    } cases[] = {
        {{"--break", "leaf", "--break", "main", DEBUG_CALLS_MOT}, "main"},
        {{"--break", "start", "--regs", DEBUG_CALLS_MOT}, "start"}, // the reset address
        {{"--until-sleep", "--break", "main", TEST_SLEEP_MARKER_MOT}, "main"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        ProcessResult r = RunCorvaneRun(c.args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_FALSE(r.out.empty());
        const std::string first = Lines(r.out)[0];
        EXPECT_EQ(first.substr(0, 17), "break: PC=" + first.substr(10, 6) + " ");
        EXPECT_NE(first.find(std::string("<") + c.symbol + ">"), std::string::npos) << first;
    }
    // At the reset address nothing has run: the stack pointer is still unset.
    ProcessResult r = RunCorvaneRun({"--break", "start", "--regs", DEBUG_CALLS_MOT});
    EXPECT_NE(r.out.find("ER7=00000000"), std::string::npos) << r.out;
}

TEST_F(CorvaneRunDebugTest, AHexadecimalBreakNeedsNoSymbols) {
    const std::string dir = testing::TempDir() + "corvane_run_debug_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    const std::string rom = dir + "/debug_calls.mot";
    std::filesystem::copy_file(DEBUG_CALLS_MOT, rom,
                               std::filesystem::copy_options::overwrite_existing);
    char address[16];
    std::snprintf(address, sizeof address, "%X", symbols.Find("leaf")->address);
    ProcessResult r = RunCorvaneRun({"--break", address, rom});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, std::string("break: PC=000") + address + "\n");

    r = RunCorvaneRun({"--break", "leaf", rom});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("--break leaf: 'leaf' is not a hexadecimal address, and no symbols are "
                         "loaded (" +
                         dir + "/debug_calls.coff: "),
              std::string::npos)
        << r.err;
    std::filesystem::remove_all(dir);
}

TEST_F(CorvaneRunDebugTest, BadBreaksExitWithTwoAndSayWhy) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--break", "nosuch"},
         "--break nosuch: 'nosuch' is neither a symbol nor a hexadecimal "
         "address"},
        {{"--break", "0x15B"},
         "--break 0x15B: 00015B is odd; instructions start at even "
         "addresses"},
        {{"--break", "1000000"}, "--break 1000000: '1000000' is beyond the 24-bit address space"},
        {{"--break", "main", "--break", "H'"}, "--break H': 'H'' is not a hexadecimal address"},
        {{"--break="}, "bad value for --break"},
        {{"--trace", "0"}, "bad value for --trace: 0"},
        {{"--trace", "x"}, "bad value for --trace: x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        std::vector<std::string> args = c.args;
        args.push_back(DEBUG_CALLS_MOT);
        ProcessResult r = RunCorvaneRun(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
}

TEST_F(CorvaneRunDebugTest, TraceListsInstructionsWithTheRegistersTheyChanged) {
    ProcessResult r = RunCorvaneRun({"--trace", "3000", "--ms", "1", "--regs", DEBUG_CALLS_MOT});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> lines = Lines(r.out);
    ASSERT_GT(lines.size(), 3001u);
    const std::regex instruction("[0-9A-F]{6}  [0-9a-f]{2}( [0-9a-f]{2})*  [^ ].*?"
                                 "(  er[0-7]=[0-9A-F]{8})*(  ccr=[0-9A-F]{2})?");
    const std::regex exception("-- exception: [0-9A-F]{6}( <[^>]+>)?");
    const std::regex sourceLine("[a-z_]+\\.c:[0-9]+");
    size_t instructions = 0, exceptions = 0, sourceLines = 0;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (std::regex_match(lines[i], sourceLine)) {
            EXPECT_NE(lines[i], lines[i + 1]);
            ++sourceLines;
        } else if (std::regex_match(lines[i], exception)) {
            EXPECT_EQ(lines[i], "-- exception: 000100 <int_imia0>");
            ++exceptions;
        } else {
            EXPECT_TRUE(std::regex_match(lines[i], instruction)) << lines[i];
            ++instructions;
        }
    }
    EXPECT_EQ(instructions, 3000u);
    EXPECT_GT(exceptions, 0u);
    EXPECT_GT(sourceLines, 0u); // the start-up code in assembly has none, main has
    EXPECT_EQ(lines[0].substr(0, 8), "000336  ");
    EXPECT_EQ(lines[0].substr(lines[0].size() - 14), "  er7=000FFF10");

    // A trace is the same every time, and does not change what the program does.
    ProcessResult again =
        RunCorvaneRun({"--trace", "3000", "--ms", "1", "--regs", DEBUG_CALLS_MOT});
    EXPECT_EQ(again.out, r.out);
    ProcessResult untraced = RunCorvaneRun({"--ms", "1", "--regs", DEBUG_CALLS_MOT});
    EXPECT_EQ(untraced.out, lines.back() + "\n");
}

} // namespace
