// corvane-run's source-level options on the two-file test program: FILE:LINE in listings (as
// h8300-hms-objdump -l -d marks them) with the source text from the folders searched, line
// breakpoints, and the trace's line changes.

#include "debugger/coff_symbols.h"
#include "debugger/debug_info.h"
#include "tests/debugger/objdump_listing.h"
#include "tests/support/corvane_run_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace {

class CorvaneRunSource : public testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        std::optional<DebugInfo> read =
            ReadCoffDebugInfoFile(CoffPathBeside(SOURCEDEBUG_MOT), &error);
        ASSERT_TRUE(read) << error;
        info = std::move(*read);
    }
    DebugInfo info;
};

const std::regex kInstruction("([0-9A-F]{6})  .*");
const std::regex kPosition("[a-z_]+\\.c:[0-9]+");

TEST_F(CorvaneRunSource, ListingMarksLinesAsObjdumpDoes) {
    const DebugFunction& first = info.functions.front();
    uint32_t end = 0;
    for (const DebugFunction& f : info.functions)
        if (info.files[size_t(f.file)] != "string.c") end = std::max(end, f.end);
    char range[32];
    std::snprintf(range, sizeof range, "%X:%X", first.start, end - first.start);
    ProcessResult r = RunCorvaneRun({"--disassemble", range, SOURCEDEBUG_MOT});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    std::map<uint32_t, std::string> ours;
    std::string pending;
    for (const std::string& line : Lines(r.out)) {
        std::smatch m;
        if (std::regex_match(line, kPosition)) {
            pending = line;
        } else if (std::regex_match(line, m, kInstruction) && !pending.empty()) {
            ours[uint32_t(std::stoul(m[1], nullptr, 16))] = pending;
            pending.clear();
        }
    }
    std::map<uint32_t, std::string> objdump;
    std::istringstream out(disasmtest::ObjdumpOutput("-l -d " + CoffPathBeside(SOURCEDEBUG_MOT)));
    for (std::string line; std::getline(out, line);) {
        unsigned address;
        if (std::regex_match(line, kPosition))
            pending = line;
        else if (!pending.empty() && std::sscanf(line.c_str(), " %x:\t", &address) == 1) {
            if (address >= first.start && address < end) objdump[address] = pending;
            pending.clear();
        }
    }
    EXPECT_GT(ours.size(), 30u);
    EXPECT_EQ(ours, objdump);
}

TEST_F(CorvaneRunSource, SourceTextComesFromTheFoldersSearched) {
    // The ROM alone in a folder: no text until a folder with the sources is given, or a copy of
    // a source lies beside the ROM.
    const std::string dir = testing::TempDir() + "corvane_run_source_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    const std::string rom = dir + "/program.mot";
    std::filesystem::copy_file(SOURCEDEBUG_MOT, rom);
    std::filesystem::copy_file(CoffPathBeside(SOURCEDEBUG_MOT), dir + "/program.coff");

    auto after = [](const std::string& out, const std::string& mark) {
        std::vector<std::string> lines = Lines(out);
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i] == mark) return lines[i + 1];
        return std::string("(no ") + mark + ")";
    };
    ProcessResult r = RunCorvaneRun({"--disassemble", "fact", "--source", rom});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::regex_match(after(r.out, "main.c:23"), kInstruction)) << r.out;

    r = RunCorvaneRun({"--disassemble", "fact", "--source", "--source-dir", "/nonexistent",
                       "--source-dir", SOURCEDEBUG_SOURCE_DIR, rom});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(after(r.out, "main.c:23"), "        return 1;");
    EXPECT_EQ(after(r.out, "main.c:21"), "int fact(int n) {");

    std::filesystem::copy_file(std::string(SOURCEDEBUG_SOURCE_DIR) + "/main.c", dir + "/main.c");
    r = RunCorvaneRun({"--disassemble", "fact", "--source", rom});
    EXPECT_EQ(after(r.out, "main.c:23"), "        return 1;");
    std::filesystem::remove_all(dir);

    r = RunCorvaneRun({"--source", SOURCEDEBUG_MOT});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--source shows source lines in a --disassemble listing"),
              std::string::npos);
}

TEST_F(CorvaneRunSource, BreakOnASourceLine) {
    const struct {
        const char* where;
        const char* line; // where it stops
    } cases[] = {
        {"main.c:23", "main.c:23"},
        {"main.c:19", "main.c:21"}, // no code: the next line that has some
        {"shapes.c:17", "shapes.c:17"},
        {"/some/folder/shapes.c:17", "shapes.c:17"}, // the base name counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        ProcessResult r = RunCorvaneRun({"--break", c.where, SOURCEDEBUG_MOT});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::smatch m;
        std::string first = Lines(r.out).at(0);
        ASSERT_TRUE(std::regex_match(first, m, std::regex("break: PC=([0-9A-F]{6}) <[^>]+> (.*)")))
            << first;
        EXPECT_EQ(m[2], c.line);
        EXPECT_EQ(info.DescribePosition(uint32_t(std::stoul(m[1], nullptr, 16))), c.line);
    }
    const struct {
        const char* where;
        const char* error;
    } bad[] = {
        {"nofile.c:3", "--break nofile.c:3: no source file nofile.c in the program"},
        {"main.c:999", "--break main.c:999: no code at or after line 999 of main.c"},
    };
    for (const auto& c : bad) {
        ProcessResult r = RunCorvaneRun({"--break", c.where, SOURCEDEBUG_MOT});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
}

TEST_F(CorvaneRunSource, TraceMarksEachChangeOfLine) {
    ProcessResult r = RunCorvaneRun({"--trace", "400", "--ms", "1", SOURCEDEBUG_MOT});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> lines = Lines(r.out);
    std::string current;
    size_t marks = 0;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        std::smatch m;
        if (std::regex_match(lines[i], kPosition)) {
            EXPECT_NE(lines[i], current) << "a mark without a change, line " << i;
            current = lines[i];
            ++marks;
        } else if (std::regex_match(lines[i], m, kInstruction)) {
            std::string position = info.DescribePosition(uint32_t(std::stoul(m[1], nullptr, 16)));
            if (!position.empty()) {
                EXPECT_EQ(position, current) << lines[i];
            } else {
                current.clear();
            }
        }
    }
    EXPECT_GT(marks, 5u);
}

} // namespace

namespace {

struct PrintCase {
    const char* expression;
    const char* value; // "EXPR = VALUE" expected, or the error after "--print EXPR: "
};

// Runs to `where` and prints every case at once; checks each line.
void CheckPrints(const char* rom, const char* where, const std::vector<PrintCase>& cases) {
    SCOPED_TRACE(std::string(rom) + " at " + where);
    std::vector<std::string> args = {"--break", where};
    for (const PrintCase& c : cases) {
        args.push_back("--print");
        args.push_back(c.expression);
    }
    args.push_back(rom);
    ProcessResult r = RunCorvaneRun(args);
    std::vector<std::string> out = Lines(r.out), err = Lines(r.err);
    size_t o = 1, e = 0; // out[0] is the break line
    bool errors = false;
    for (const PrintCase& c : cases) {
        std::string value = c.value;
        if (value.rfind("error: ", 0) == 0) {
            errors = true;
            ASSERT_LT(e, err.size()) << c.expression;
            EXPECT_EQ(err[e++],
                      "corvane-run: --print " + std::string(c.expression) + ": " + value.substr(7));
        } else {
            ASSERT_LT(o, out.size()) << c.expression;
            EXPECT_EQ(out[o++], std::string(c.expression) + " = " + value);
        }
    }
    EXPECT_EQ(r.exitCode, errors ? 1 : 0);
}

TEST(CorvaneRunPrint, FormatsValuesAsGdbDoes) {
    const std::vector<PrintCase> globals = {
        {"g_count", "122"},
        {"g_neg", "-4 '\\374'"},
        {"g_pt", "{x = 3, y = -4}"},
        {"g_arr", "{-3, -2, 1, 6, 13}"},
        {"g_color", "BLUE"},
        {"g_letter", "65 'A'"},
        {"g_big", "305419896"},
        {"g_results", "{120, 13, 52}"},
        {"g_matrix", "{\"\\001\\002\\003\", \"\\004\\005\\006\"}"},
        {"g_matrix[1][2]", "6 '\\006'"},
        {"g_word", "{whole = 4660, bytes = \"\\0224\"}"},
        {"g_box",
         "{name = \"box\\000\\000\", color = GREEN, corners = {{x = 1, y = 2}, {x = 4, y = 6}}, "
         "next = 0x0}"},
        {"g_box.corners[1].y", "6"},
        {"g_ptr->y", "-4"},
        {"*g_ptr", "{x = 3, y = -4}"},
        {"(*g_ptr).x", "3"},
        {"-3", "-3"},
        {"0x10", "16"},
        {"s_ticks", "3"},
        {"nosuch", "error: No symbol \"nosuch\" in current context."},
        {"g_pt.z", "error: There is no member named z."},
        {"g_arr[5]", "error: Index 5 out of bounds for g_arr (5 elements)."},
        {"g_arr[-1]", "error: Index -1 out of bounds for g_arr (5 elements)."},
        {"g_count.x", "error: Attempt to extract a component of a value that is not a structure."},
        {"*g_count", "error: Attempt to take contents of a non-pointer value."},
        {"g_pt->x", "error: The -> operator needs a pointer to a structure or union."},
        {"g_pt +", "error: A syntax error in expression, near `+'."},
    };
    std::vector<PrintCase> o0 = globals;
    o0.push_back({"g_ptr", "(struct point *) 0xfef26 <g_pt>"});
    o0.push_back({"&g_arr[2]", "(short *) 0xfef32 <g_arr+4>"});
    o0.push_back({"g_fn", "(int (*)()) 0x26e <area>"});
    o0.push_back({"fact", "{int ()} 0x100 <fact>"});
    // Between the internal ROM and RAM there is no memory.
    o0.push_back({"g_ptr[-1000]", "error: Cannot access memory at address 0xfdf86"});
    CheckPrints(SOURCEDEBUG_MOT, "main.c:45", o0);
    CheckPrints(SOURCEDEBUG_O2_MOT, "main.c:45", globals);

    // Locals in the frame (-O0) and in registers (-O2), a function's static, the file's static.
    CheckPrints(SOURCEDEBUG_MOT, "shapes.c:22",
                {{"total", "13"},
                 {"inner", "10"},
                 {"a", "1"},
                 {"d", "7"},
                 {"calls", "1"},
                 {"&calls", "(unsigned short *) 0xfef12 <calls>"},
                 {"s_table", "\"\\t\\b\\a\\006\""},
                 {"&total", "(long *) 0xffee0"}});
    CheckPrints(SOURCEDEBUG_O2_MOT, "shapes.c:22",
                {{"inner", "10"},
                 {"&total", "error: Address requested for identifier \"total\" which is in "
                            "register $er0"}});
}

} // namespace

namespace {

// The backtrace with each return address replaced by "ADDR" (checked to lie in the function the
// line names, right after a call).
std::vector<std::string> Backtrace(const char* rom, const char* where) {
    ProcessResult r = RunCorvaneRun({"--break", where, "--backtrace", rom});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string error;
    std::optional<DebugInfo> info = ReadCoffDebugInfoFile(CoffPathBeside(rom), &error);
    std::optional<SymbolTable> symbols = ReadCoffSymbolsFile(CoffPathBeside(rom), &error);
    std::vector<std::string> lines = Lines(r.out);
    if (!lines.empty()) lines.erase(lines.begin()); // the break line
    const std::regex caller("(#[0-9]+  )0x([0-9a-f]{6}) in ([a-z_]+) (.*)");
    for (std::string& line : lines) {
        std::smatch m;
        if (!std::regex_match(line, m, caller)) continue;
        // The call ends right before the return address (which may be the next label's).
        uint32_t address = uint32_t(std::stoul(m[2], nullptr, 16)) - 2;
        const DebugFunction* f = info ? info->FunctionAt(address) : nullptr;
        const Symbol* s = symbols ? symbols->Nearest(address) : nullptr;
        EXPECT_EQ(f ? f->name : s ? s->name : "", m[3].str()) << line;
        line = m[1].str() + "ADDR in " + m[3].str() + " " + m[4].str();
    }
    return lines;
}

TEST(CorvaneRunBacktrace, FramesThroughRecursionOptimisedCodeAndInterrupts) {
    const std::vector<std::string> recursion = {
        "#0  fact (n=1) at main.c:23",
        "#1  ADDR in fact (n=2) at main.c:24",
        "#2  ADDR in fact (n=3) at main.c:24",
        "#3  ADDR in fact (n=4) at main.c:24",
        "#4  ADDR in fact (n=5) at main.c:24",
        "#5  ADDR in main () at main.c:41",
        "#6  ADDR in start ()",
    };
    // Unoptimised: every frame keeps ER6; optimised without a frame pointer: found by following
    // each function's code to its return.
    EXPECT_EQ(Backtrace(SOURCEDEBUG_MOT, "main.c:23"), recursion);
    EXPECT_EQ(Backtrace(SOURCEDEBUG_O2_MOT, "main.c:23"), recursion);

    EXPECT_EQ(
        Backtrace(SOURCEDEBUG_MOT, "shapes.c:22"),
        (std::vector<std::string>{"#0  sum_four (a=1, b=2, c=3, d=7) at shapes.c:22",
                                  "#1  ADDR in main () at main.c:42", "#2  ADDR in start ()"}));
    // The fourth argument lies on the caller's stack; the others are in registers.
    EXPECT_EQ(
        Backtrace(SOURCEDEBUG_O2_MOT, "shapes.c:29"),
        (std::vector<std::string>{
            "#0  checksum (data=0xfef31 \"\\004\\005\\006\", length=3 '\\003') at shapes.c:30",
            "#1  ADDR in main () at main.c:43", "#2  ADDR in start ()"}));

    // In the timer's interrupt handler: the frame main was in when the interrupt came.
    const std::vector<std::string> handler = {
        "#0  int_imia0 () at main.c:29", "#1  <signal handler called>",
        "#2  ADDR in main () at main.c:37", "#3  ADDR in start ()"};
    EXPECT_EQ(Backtrace(SOURCEDEBUG_MOT, "main.c:29"), handler);
    EXPECT_EQ(Backtrace(SOURCEDEBUG_O2_MOT, "main.c:29"), handler);

    // At a function's first instruction, before its prologue.
    EXPECT_EQ(
        Backtrace(SOURCEDEBUG_O2_MOT, "fact"),
        (std::vector<std::string>{"#0  fact (n=0) at main.c:21", "#1  ADDR in main () at main.c:41",
                                  "#2  ADDR in start ()"}));
}

} // namespace
