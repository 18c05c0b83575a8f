// ELF executables from the h8300-elf tools as ROM files: the segments at their load addresses
// (the same image as the S-records objcopy makes of them), the symbols, and a specific refusal
// for every kind of file that is not an H8/300H executable, with the image left untouched.

#include "core/h83048f.h"
#include "debugger/rom_symbols.h"
#include "loader/srecord_loader.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kElf = std::string(ELF_DIR) + "/hello.elf";
const std::string kSrec = std::string(ELF_DIR) + "/hello.mot";

std::vector<char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string WriteTemp(const std::string& name, const std::vector<char>& bytes) {
    const std::string path = testing::TempDir() + "elf-loader-" + name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

struct Image {
    std::unique_ptr<uint8_t[]> bytes{new uint8_t[kImageSize]()};
    uint8_t* get() { return bytes.get(); }
};

TEST(ElfLoader, SegmentsLandWhereTheirSRecordsDo) {
    Image fromElf, fromSrec;
    RomLoadReport report;
    ASSERT_TRUE(LoadRomFile(kElf.c_str(), fromElf.get(), report)) << RomRefusalText(kElf, report);
    EXPECT_TRUE(RomWarningTexts(kElf, report).empty());
    ASSERT_TRUE(LoadRomFile(kSrec.c_str(), fromSrec.get()));
    EXPECT_EQ(0, std::memcmp(fromElf.get(), fromSrec.get(), kImageSize));
    // The reset vector, and .data's initial value at its load address in ROM, not in RAM.
    EXPECT_EQ(fromElf.get()[3], 0x00);
    EXPECT_EQ(fromElf.get()[2], 0x01);
    EXPECT_EQ(fromElf.get()[0xFFEF11], 0);
    EXPECT_EQ(fromElf.get()[0x0FEF11], 0);
}

TEST(ElfLoader, SymbolsComeFromTheFileItself) {
    EXPECT_EQ(SymbolFileFor(kElf), kElf);
    // An S-record file without a .coff beside it finds the .elf of the same name.
    EXPECT_EQ(SymbolFileFor(kSrec), kElf);
    std::string error;
    std::optional<SymbolTable> symbols = ReadSymbolsFile(kElf, &error);
    ASSERT_TRUE(symbols) << error;
    struct Expected {
        const char* name;
        uint32_t address;
        bool function;
    };
    for (const Expected& e : {Expected{"start", 0x100, true}, Expected{"main", 0x144, true},
                              Expected{"put_byte", 0x178, true}, Expected{"copy_data", 0x118, true},
                              Expected{"g_runs", 0xFFEF10, false}}) {
        const Symbol* s = symbols->Find(e.name);
        ASSERT_NE(s, nullptr) << e.name;
        EXPECT_EQ(s->address, e.address) << e.name;
        EXPECT_EQ(s->function, e.function) << e.name;
    }
    // The linker script's absolute values and the register names are no labels.
    for (const char* absent : {"SSR1", "__data_load", "_main"})
        EXPECT_EQ(symbols->Find(absent), nullptr) << absent;
}

// One change to the good file each, and the refusal it must bring.
struct Damage {
    const char* what;
    size_t offset; // where bytes are replaced, or the length the file is cut to
    std::vector<uint8_t> bytes;
    bool cut;
    const char* says;
    bool headerDamage = true; // the symbols are refused too (not for the segments' damage)
};

TEST(ElfLoader, RefusesWhatIsNoH8300HExecutable) {
    const std::vector<char> good = ReadBytes(kElf);
    ASSERT_GT(good.size(), 0x130u);
    const Damage cases[] = {
        {"cut inside the identification", 10, {}, true, "truncated ELF file"},
        {"cut inside the header", 40, {}, true, "damaged ELF header"},
        {"cut inside the code segment", 0x100, {}, true, "segment 1 lies beyond the end", false},
        {"64-bit", 4, {2}, false, "a 64-bit ELF file"},
        {"little-endian", 5, {1}, false, "little-endian"},
        {"ARM", 18, {0, 40}, false, "machine 40 (ARM)"},
        {"H8/300", 36, {0, 0x80, 0, 0}, false, "H8/300 code (e_flags H'800000)"},
        {"H8S", 36, {0, 0x82, 0, 0}, false, "H8S code"},
        {"H8SX", 36, {0, 0x85, 0, 0}, false, "H8SX code"},
        {"object file", 16, {0, 1}, false, "relocatable object file"},
        {"program headers beyond the file", 28, {0, 0, 0x40, 0}, false, "program headers", false},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        std::vector<char> bytes = good;
        if (d.cut)
            bytes.resize(d.offset);
        else
            std::copy(d.bytes.begin(), d.bytes.end(), bytes.begin() + long(d.offset));
        const std::string path = WriteTemp("damaged.elf", bytes);
        Image image;
        std::memset(image.get(), 0xA5, kImageSize);
        RomLoadReport report;
        EXPECT_FALSE(LoadRomFile(path.c_str(), image.get(), report));
        const std::string text = RomRefusalText(path, report);
        EXPECT_NE(text.find(d.says), std::string::npos) << text;
        EXPECT_EQ(text.rfind(path + ": ", 0), 0u) << text;
        bool untouched = true;
        for (uint32_t a = 0; a < 0x20000 && untouched; ++a)
            untouched = image.get()[a] == 0xA5;
        EXPECT_TRUE(untouched);
        if (d.headerDamage) {
            std::string error;
            EXPECT_FALSE(ReadSymbolsFile(path, &error));
        }
        std::remove(path.c_str());
    }
}

} // namespace
