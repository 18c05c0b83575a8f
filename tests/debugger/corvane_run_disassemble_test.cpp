// corvane-run --disassemble as a real process on the demo firmware: listings of functions and
// ranges with label lines and symbolic targets, and the refusals.

#include "core/h83048f.h"
#include "debugger/coff_symbols.h"
#include "debugger/disassembly_listing.h"
#include "loader/srecord_loader.h"
#include "tests/support/corvane_run_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

namespace {

const std::string kDemoMot = DEMO_MOT;

std::string Coff(const std::string& mot) {
    return mot.substr(0, mot.size() - 4) + ".coff";
}

// What corvane-run should print for `range` of the demo: the listing, line by line.
std::string Expected(CodeRange range, const SymbolTable* symbols) {
    auto image = std::make_unique<uint8_t[]>(kImageSize + kImagePadding);
    EXPECT_TRUE(LoadRomFile(kDemoMot.c_str(), image.get()));
    std::string text;
    for (const std::string& line : ListDisassembly(image.get(), range, symbols))
        text += line + "\n";
    return text;
}

// The listing without its "demo.c:37" source-line marks (their places are checked against
// objdump -l by the source tests).
std::string WithoutPositions(const std::string& out) {
    const std::regex position(R"(^[a-z_]+\.c:[0-9]+$)");
    std::string rest;
    for (const std::string& line : Lines(out))
        if (!std::regex_match(line, position)) rest += line + "\n";
    return rest;
}

class CorvaneRunDisassemble : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        std::optional<SymbolTable> table = ReadCoffSymbolsFile(Coff(kDemoMot), &error);
        ASSERT_TRUE(table) << error;
        symbols = *table;
    }
    SymbolTable symbols;
};

TEST_F(CorvaneRunDisassemble, ListsAFunctionUpToTheNextSymbol) {
    ProcessResult r = RunCorvaneRun({"--disassemble", "main", kDemoMot});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Symbol* main = symbols.Find("main");
    ASSERT_NE(main, nullptr);
    uint32_t end = *symbols.NextAddressAfter(main->address);
    // With line information, "demo.c:37" lines mark where source lines begin (checked against
    // objdump -l by the source tests); the instructions are those of the plain listing.
    const std::regex position(R"(^[a-z_]+\.c:[0-9]+$)");
    std::vector<std::string> lines;
    std::string instructions;
    size_t positions = 0;
    for (const std::string& l : Lines(r.out)) {
        if (std::regex_match(l, position)) {
            ++positions;
            continue;
        }
        lines.push_back(l);
        instructions += l + "\n";
    }
    EXPECT_EQ(instructions, Expected({main->address, end}, &symbols));
    EXPECT_GT(positions, 10u);

    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[0], "main:");
    char first[8];
    std::snprintf(first, sizeof first, "%06X", main->address);
    EXPECT_EQ(lines[1].substr(0, 8), std::string(first) + "  ");
    // "%06X  <bytes>  <instruction>", calls named after their targets.
    const std::regex line(R"(^[0-9A-F]{6}  [0-9a-f]{2}( [0-9a-f]{2})*  [a-z.]+(\t.*)?$)");
    bool namedCall = false;
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_TRUE(std::regex_match(lines[i], line)) << lines[i];
        if (lines[i].find("jsr\t@0x") != std::string::npos &&
            lines[i].find(":24 <lcd_init>") != std::string::npos)
            namedCall = true;
    }
    EXPECT_TRUE(namedCall) << r.out;
}

TEST_F(CorvaneRunDisassemble, ListsHexadecimalRangesWithLabelLines) {
    // From 6 bytes before main to 6 bytes into it (LEN H'C), and the vector table's start.
    const Symbol* main = symbols.Find("main");
    ASSERT_NE(main, nullptr);
    char range[32];
    std::snprintf(range, sizeof range, "%X:C", main->address - 6);
    ProcessResult r = RunCorvaneRun({"--disassemble", range, "--disassemble=0x0:0x4", kDemoMot});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("main:\ndemo.c:"), std::string::npos) << r.out;
    EXPECT_EQ(WithoutPositions(r.out), Expected({main->address - 6, main->address + 6}, &symbols) +
                                           Expected({0, 4}, &symbols));
    std::vector<std::string> lines = Lines(WithoutPositions(r.out));
    auto label = std::find(lines.begin(), lines.end(), "main:");
    ASSERT_NE(label, lines.end()) << r.out;
    ASSERT_NE(label + 1, lines.end());
    EXPECT_EQ(std::stoul((label + 1)->substr(0, 6), nullptr, 16), main->address);
    EXPECT_EQ(lines.back().substr(0, 6), "000002");
}

TEST_F(CorvaneRunDisassemble, WithoutACoffFileRangesStillWork) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(testing::TempDir()) / "disassemble_no_coff";
    fs::create_directories(dir);
    fs::path mot = dir / "demo.mot";
    fs::copy_file(kDemoMot, mot, fs::copy_options::overwrite_existing);
    fs::remove(dir / "demo.coff");

    ProcessResult r = RunCorvaneRun({"--disassemble", "100:8", mot.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, Expected({0x100, 0x108}, nullptr));

    r = RunCorvaneRun({"--disassemble", "main", mot.string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "corvane-run: --disassemble: unknown symbol main (no symbols: cannot open " +
                         (dir / "demo.coff").string() + ")\n");

    // A foreign file where the COFF file should be.
    fs::copy_file(kDemoMot, dir / "demo.coff", fs::copy_options::overwrite_existing);
    r = RunCorvaneRun({"--disassemble", "main", mot.string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("not an H8/300H COFF file"), std::string::npos) << r.err;
}

TEST_F(CorvaneRunDisassemble, RefusesBadRequestsWithExitCode2) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--disassemble", "no_such_function"}, "unknown symbol no_such_function\n"},
        {{"--disassemble", "_main"}, "unknown symbol _main\n"},
        {{"--disassemble", "1000000:1"},
         "bad range 1000000:1: it must hold at least one byte "
         "and lie below H'1000000\n"},
        {{"--disassemble", "FFFFFF:2"},
         "bad range FFFFFF:2: it must hold at least one byte and "
         "lie below H'1000000\n"},
        {{"--disassemble", "100:0"},
         "bad range 100:0: it must hold at least one byte and lie "
         "below H'1000000\n"},
        {{"--disassemble", "10g:4"}, "bad range 10g:4: give hexadecimal ADDR:LEN\n"},
        {{"--disassemble", "100:"}, "bad range 100:: give hexadecimal ADDR:LEN\n"},
        {{"--disassemble", "main", "--disassemble", "nothing"}, "unknown symbol nothing\n"},
    };
    for (const auto& [args, message] : cases) {
        std::vector<std::string> argv = args;
        argv.push_back(kDemoMot);
        ProcessResult r = RunCorvaneRun(argv);
        EXPECT_EQ(r.exitCode, 2) << message;
        EXPECT_EQ(r.out, "") << message;
        EXPECT_EQ(r.err, "corvane-run: --disassemble: " + message);
    }

    // The last symbol has no end.
    const Symbol& last = symbols.All().back();
    ProcessResult r = RunCorvaneRun({"--disassemble", last.name, kDemoMot});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("no symbol follows " + last.name), std::string::npos) << r.err;

    // Listing does not run the ROM, so nothing that runs it or prints its results goes along.
    for (const char* option : {"--regs", "--lcd", "--until-sleep"}) {
        ProcessResult c = RunCorvaneRun({"--disassemble", "main", option, kDemoMot});
        EXPECT_EQ(c.exitCode, 2) << option;
        EXPECT_NE(c.err.find("--disassemble lists the ROM without running it"), std::string::npos)
            << c.err;
    }
    ProcessResult empty = RunCorvaneRun({"--disassemble=", kDemoMot});
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_NE(empty.err.find("bad value for --disassemble"), std::string::npos) << empty.err;
}

} // namespace
