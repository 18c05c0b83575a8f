// The COFF symbol reader on a real firmware (cross-checked with h8300-hms-objdump -t), on
// truncated, corrupt and foreign files, and the path of the COFF file beside a ROM.

#include "debugger/coff_symbols.h"
#include "tests/debugger/objdump_listing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <utility>

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (24 - 8 * i));
}
uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
           uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

std::string Error(const std::vector<uint8_t>& bytes) {
    std::string error;
    std::optional<SymbolTable> table = ReadCoffSymbols(bytes, &error);
    return table ? "read" : error;
}

using Labels = std::set<std::pair<uint32_t, std::string>>;

// The program's labels as objdump lists them: defined in a section, external, static or label
// storage class, not a section name or compiler-local label, without the leading underscore.
Labels ObjdumpLabels(const std::string& coff) {
    Labels labels;
    std::istringstream out(disasmtest::ObjdumpOutput("-t " + coff));
    for (std::string line; std::getline(out, line);) {
        int index, section, storage, aux;
        unsigned flags, type, value;
        char name[256];
        if (std::sscanf(line.c_str(), "[%d](sec %d)(fl 0x%x)(ty %x)(scl %d) (nx %d) 0x%x %255s",
                        &index, &section, &flags, &type, &storage, &aux, &value, name) != 8)
            continue;
        if (section <= 0 || (storage != 2 && storage != 3 && storage != 6) || name[0] == '.')
            continue;
        labels.insert({value, name[0] == '_' ? name + 1 : name});
    }
    return labels;
}

TEST(CoffSymbols, ReadsTheLabelsOfAFirmware) {
    std::string error;
    std::optional<SymbolTable> table = ReadCoffSymbolsFile(DEMO_COFF, &error);
    ASSERT_TRUE(table) << error;

    Labels ours;
    for (const Symbol& s : table->All())
        ours.insert({s.address, s.name});
    EXPECT_EQ(ours, ObjdumpLabels(DEMO_COFF));

    const Symbol* main = table->Find("main");
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->function);
    ASSERT_NE(table->Find("lcd_wait"), nullptr); // a static function
    EXPECT_TRUE(table->Find("lcd_wait")->function);
    ASSERT_NE(table->Find("ticks"), nullptr); // a static variable in .bss
    EXPECT_FALSE(table->Find("ticks")->function);
    EXPECT_EQ(table->Find("ticks")->address, 0x0FEF10u);
    EXPECT_NE(table->Find("__udivsi3"), nullptr); // "___udivsi3" loses one underscore
    EXPECT_EQ(table->Find(".L5"), nullptr);
    EXPECT_EQ(table->Find("stack_top"), nullptr); // an absolute value, not a label
    EXPECT_EQ(table->Find("int_nmi"), nullptr);
    // main ends where the next label begins.
    std::optional<uint32_t> end = table->NextAddressAfter(main->address);
    ASSERT_TRUE(end);
    EXPECT_GT(*end, main->address);
}

TEST(CoffSymbols, RefusesTruncatedFiles) {
    std::vector<uint8_t> file = ReadFile(DEMO_COFF);
    ASSERT_GT(file.size(), 1000u);
    EXPECT_EQ(Error({}), "too short for a COFF file header");
    for (size_t size = 0; size < file.size(); ++size) {
        std::vector<uint8_t> cut(file.begin(), file.begin() + ptrdiff_t(size));
        std::string error;
        EXPECT_FALSE(ReadCoffSymbols(cut, &error)) << size;
        EXPECT_FALSE(error.empty()) << size;
    }
}

TEST(CoffSymbols, RefusesCorruptAndForeignFiles) {
    std::vector<uint8_t> file = ReadFile(DEMO_COFF);
    ASSERT_GT(file.size(), 1000u);
    size_t symbols = Get32(file, 8), count = Get32(file, 12);
    size_t strings = symbols + 18 * count;
    ASSERT_EQ(Error(file), "read");

    std::vector<uint8_t> mot =
        ReadFile(std::string(DEMO_COFF).replace(std::string(DEMO_COFF).size() - 5, 5, ".mot"));
    EXPECT_EQ(Error(mot), "not an H8/300H COFF file");

    std::vector<uint8_t> bad = file;
    Put32(bad, 12, 0x7FFFFFFF); // symbol count
    EXPECT_EQ(Error(bad), "symbol table lies beyond the end of the file");
    bad = file;
    Put32(bad, 8, uint32_t(file.size() - 17)); // symbol table offset
    EXPECT_EQ(Error(bad), "symbol table lies beyond the end of the file");
    bad = file;
    bad[2] = 0xFF; // section count
    EXPECT_EQ(Error(bad), "section headers lie beyond the end of the file");
    bad = file;
    Put32(bad, strings, 0xFFFFFFF0); // string table size
    EXPECT_EQ(Error(bad), "string table lies beyond the end of the file");
    bad = file;
    Put32(bad, strings, 3);
    EXPECT_EQ(Error(bad), "string table lies beyond the end of the file");

    // A long name's offset past the string table, and a string table without its final zero.
    size_t longName = symbols;
    while (longName < strings && Get32(file, longName) != 0)
        longName += 18 * (1 + file[longName + 17]); // over the auxiliary entries
    ASSERT_LT(longName, strings);
    bad = file;
    Put32(bad, longName + 4, uint32_t(file.size() - strings));
    EXPECT_EQ(Error(bad), "symbol name lies outside the string table");
    bad = file;
    bad.back() = 'x';
    EXPECT_EQ(Error(bad), "symbol name runs past the end of the string table");
}

// A name that is only the compiler's underscore, or one before a dot, names no program label.
TEST(CoffSymbols, UnderscoreBeforeADotOrNothingIsNoLabel) {
    for (const char* name : {"_.x", "_"}) {
        std::vector<uint8_t> file = ReadFile(DEMO_COFF);
        const size_t symbols = Get32(file, 8), count = Get32(file, 12);
        size_t renamed = 0;
        for (size_t i = 0; i < count && !renamed; ++i) {
            size_t at = symbols + 18 * i;
            const int16_t section = int16_t(file[at + 12] << 8 | file[at + 13]);
            if (Get32(file, at) != 0 && file[at] == '_' && file[at + 16] == 2 && section > 0) {
                for (size_t k = 0; k < 8; ++k)
                    file[at + k] = k < std::strlen(name) ? uint8_t(name[k]) : 0;
                renamed = at;
            }
            i += file[at + 17];
        }
        ASSERT_NE(renamed, 0u) << "no short external name in the demo";
        std::optional<SymbolTable> table = ReadCoffSymbols(file);
        ASSERT_TRUE(table);
        for (const Symbol& s : table->All()) {
            EXPECT_FALSE(s.name.empty()) << name;
            EXPECT_NE(s.name[0], '.') << name;
        }
    }
}

TEST(CoffSymbols, SurvivesRandomDamage) {
    std::vector<uint8_t> file = ReadFile(DEMO_COFF);
    ASSERT_GT(file.size(), 1000u);
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> damaged = file;
        for (int i = 0; i < 1 + round % 8; ++i)
            damaged[(next() >> 8) % damaged.size()] = uint8_t(next() >> 16);
        std::string error;
        std::optional<SymbolTable> table = ReadCoffSymbols(damaged, &error);
        if (table) {
            for (const Symbol& s : table->All())
                EXPECT_LE(s.address, 0xFFFFFFu);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(CoffSymbols, FilesAndPaths) {
    std::string error;
    EXPECT_FALSE(ReadCoffSymbolsFile("/nonexistent/rom.coff", &error));
    EXPECT_EQ(error, "cannot open /nonexistent/rom.coff");
    std::string mot = std::string(DEMO_COFF).replace(std::string(DEMO_COFF).size() - 5, 5, ".mot");
    EXPECT_FALSE(ReadCoffSymbolsFile(mot, &error));
    EXPECT_EQ(error, mot + ": not an H8/300H COFF file");
    EXPECT_FALSE(ReadCoffSymbolsFile(mot)); // no error wanted

    EXPECT_EQ(CoffPathBeside("build/firmware/demo/demo.mot"), "build/firmware/demo/demo.coff");
    EXPECT_EQ(CoffPathBeside("demo.mot"), "demo.coff");
    EXPECT_EQ(CoffPathBeside("/roms/v1.2/demo"), "/roms/v1.2/demo.coff");
    EXPECT_EQ(CoffPathBeside("/roms/a.b.mot"), "/roms/a.b.coff");
    EXPECT_EQ(CoffPathBeside("/roms/.mot"), "/roms/.mot.coff");
}

} // namespace
