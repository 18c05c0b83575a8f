#include "core/h83048f.h"
#include "loader/srecord_loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A zeroed image the size of the core's, with the same padding, so that a write outside it is
// caught by the sanitizers.
class LoaderTest : public ::testing::Test {
  protected:
    std::unique_ptr<uint8_t[]> image{new uint8_t[kImageSize]()};
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("srec_test_" + std::to_string(::getpid()));

    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& text) {
        std::filesystem::path p = dir / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    bool Load(const std::string& text) {
        return LoadRomFile(Write("rom.mot", text).c_str(), image.get());
    }
    // Loads `path` and returns the report; the result must agree with the plain load's.
    RomLoadReport Report(const std::string& path) {
        RomLoadReport report;
        const bool loaded = LoadRomFile(path.c_str(), image.get(), report);
        EXPECT_EQ(loaded, report.refusal == RomLoadReport::Refusal::None) << path;
        EXPECT_EQ(loaded, LoadRomFile(path.c_str(), image.get())) << path;
        return report;
    }
    std::vector<uint8_t> Bytes(uint32_t address, size_t n) const {
        return {image.get() + address, image.get() + address + n};
    }
    size_t NonZero() const {
        size_t n = 0;
        for (uint32_t i = 0; i < kImageSize; ++i)
            n += image[i] != 0;
        return n;
    }
};

const std::vector<uint8_t> kSixteen = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                       0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
#define SIXTEEN "00112233445566778899AABBCCDDEEFF"
const char* kS1Sixteen = "S1130000" SIXTEEN "00\n";

TEST_F(LoaderTest, DataRecordsOfEachTypeStoreAtTheirAddress) {
    struct Case {
        const char* record;
        uint32_t address;
    } cases[] = {
        {"S1130000" SIXTEEN "00", 0x000000},
        {"S214000000" SIXTEEN "00", 0x000000},
        {"S214012345" SIXTEEN "00", 0x012345},
        {"S3150000F100" SIXTEEN "00", 0x00F100},
    };
    for (const Case& c : cases) {
        std::fill(image.get(), image.get() + kImageSize, 0);
        ASSERT_TRUE(Load(std::string(c.record) + "\n")) << c.record;
        EXPECT_EQ(Bytes(c.address, 16), kSixteen) << c.record;
        EXPECT_EQ(NonZero(), 15u) << c.record;
    }
}

TEST_F(LoaderTest, ChecksumIsIgnoredAndShortRecordsStoreNothing) {
    ASSERT_TRUE(Load("S1030000FC\n"        // address and checksum only
                     "S1020000\n"          // count below address + checksum
                     "S1051000ABCD00\n")); // wrong checksum, still stored
    EXPECT_EQ(Bytes(0x1000, 2), (std::vector<uint8_t>{0xAB, 0xCD}));
    EXPECT_EQ(NonZero(), 2u);
}

TEST_F(LoaderTest, OtherRecordTypesChangeNothing) {
    ASSERT_TRUE(Load("S00600004844521B\nS5030001FB\nS70500001000EA\nS804001000EB\nS9031000EC\n"));
    EXPECT_EQ(NonZero(), 0u);
}

TEST_F(LoaderTest, StartAddressOfS9DoesNotSetThePc) {
    H83048F cpu(16.0);
    ASSERT_TRUE(LoadRomFile(Write("s9.mot", "S107000000000200F6\nS9031000EC\n").c_str(),
                            cpu.GetMemoryImage()));
    cpu.Reset();
    EXPECT_EQ(cpu.PC, 0x000200u);
}

TEST_F(LoaderTest, LowerCaseDigitsReadAndLowerCaseSSkipped) {
    ASSERT_TRUE(Load("S1051000abcd00\ns1052000ABCD00\n"));
    EXPECT_EQ(Bytes(0x1000, 2), (std::vector<uint8_t>{0xAB, 0xCD}));
    EXPECT_EQ(Bytes(0x2000, 2), (std::vector<uint8_t>{0, 0}));
}

TEST_F(LoaderTest, CrLfAndBlankLinesAfterTheFirst) {
    ASSERT_TRUE(Load("S1051000ABCD00\r\n\r\n\nS1051002EF0100\r\n"));
    EXPECT_EQ(Bytes(0x1000, 4), (std::vector<uint8_t>{0xAB, 0xCD, 0xEF, 0x01}));
}

TEST_F(LoaderTest, RefusedFilesLeaveTheImageUntouched) {
    image[0x1234] = 0x5A;
    const char* refused[] = {
        "",                                              // no line at all
        "\nS1051000ABCD00\n",                            // blank first line
        ":10010000214601360121470136007EFE09D2190140\n", // Intel HEX
        "s1051000ABCD00\n",                              // lower-case s
        "hello\n",
    };
    for (const char* text : refused) {
        EXPECT_FALSE(Load(text)) << text;
        EXPECT_EQ(image[0x1234], 0x5A);
        EXPECT_EQ(NonZero(), 1u) << text;
    }
    EXPECT_FALSE(LoadRomFile((dir / "missing.mot").c_str(), image.get()));
}

TEST_F(LoaderTest, FirstLineBeginningWithSAlwaysLoads) {
    EXPECT_TRUE(Load("Sgarbage\nnot a record\n"));
    EXPECT_EQ(NonZero(), 0u);
}

TEST_F(LoaderTest, LaterLoadKeepsBytesItDoesNotCover) {
    ASSERT_TRUE(Load(kS1Sixteen));
    ASSERT_TRUE(Load("S1050004A5A500\n"));
    std::vector<uint8_t> expect = kSixteen;
    expect[4] = expect[5] = 0xA5;
    EXPECT_EQ(Bytes(0, 16), expect);
}

TEST_F(LoaderTest, BytesBeyondTheImageAreDropped) {
    // An S2 record running past H'FFFFFF keeps its first two bytes; an S3 address far beyond
    // the image stores nothing.
    ASSERT_TRUE(Load("S208FFFFFE11223344C0\nS309FFFFFFF0AABBCCDD00\n"));
    EXPECT_EQ(image[0xFFFFFE], 0x11);
    EXPECT_EQ(image[0xFFFFFF], 0x22);
    EXPECT_EQ(NonZero(), 2u);
}

TEST_F(LoaderTest, RecordCutShortStoresOnlyItsCompleteBytes) {
    // The count announces 16 data bytes; the line ends after three and a half.
    ASSERT_TRUE(Load("S1130100AABBCCD\n"));
    EXPECT_EQ(Bytes(0x100, 4), (std::vector<uint8_t>{0xAA, 0xBB, 0xCC, 0x00}));
    EXPECT_EQ(NonZero(), 3u);
}

TEST_F(LoaderTest, NonHexDigitsEndAField) {
    // "1G" reads as 1; a field with no digit at all reads as 0.
    ASSERT_TRUE(Load("S10510001GZZ00\n"));
    EXPECT_EQ(image[0x1000], 0x01);
    EXPECT_EQ(image[0x1001], 0x00);
}

// Why a file is refused, in the words the programs print.
TEST_F(LoaderTest, ReportSaysWhyAFileIsRefused) {
    using Refusal = RomLoadReport::Refusal;
    const std::string folder = (dir / "roms.mot").string();
    std::filesystem::create_directories(folder);
    const struct Case {
        std::string path;
        Refusal refusal;
        std::string text;
    } cases[] = {
        {(dir / "missing.mot").string(), Refusal::NoSuchFile, "missing.mot: no such file"},
        {(dir / "missing" / "rom.mot").string(), Refusal::NoSuchFile,
         "missing/rom.mot: no such file"},
        {folder, Refusal::Folder, "roms.mot: a folder, not a file"},
        {Write("empty.mot", ""), Refusal::Empty, "empty.mot: empty file"},
        {Write("hex.mot", ":10010000214601360121470136007EFE09D2190140\n"), Refusal::NotSRecord,
         "hex.mot:1: not an S-record (the first line must begin with \"S\")"},
        {Write("blank.mot", "\nS1051002EF01F8\n"), Refusal::NotSRecord,
         "blank.mot:1: not an S-record (the first line must begin with \"S\")"},
        // Opens, but reading its first bytes fails (nothing is mapped at address 0).
        {"/proc/self/mem", Refusal::NotReadable, "mem: not readable (Input/output error)"},
    };
    for (const Case& c : cases) {
        const RomLoadReport report = Report(c.path);
        EXPECT_EQ(report.refusal, c.refusal) << c.path;
        const std::string text = RomRefusalText(c.path, report);
        EXPECT_TRUE(text.ends_with(c.text)) << text;
        EXPECT_TRUE(text.starts_with(c.path)) << text;
    }
    EXPECT_EQ(NonZero(), 0u) << "a refused file stores nothing";
}

TEST_F(LoaderTest, ReportSaysAFileWithoutReadPermissionIsNotReadable) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string path = Write("locked.mot", kS1Sixteen);
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    const RomLoadReport report = Report(path);
    EXPECT_EQ(report.refusal, RomLoadReport::Refusal::NotReadable);
    EXPECT_EQ(RomRefusalText(path, report), path + ": not readable (Permission denied)");
}

// Damaged records load as they always did; the report counts each kind and names the line of
// the first one.
TEST_F(LoaderTest, ReportCountsDamagedRecordsByKind) {
    const std::string path = Write("damaged.mot", "S00600004844521B\n"
                                                  "S1051000ABCD00\n"       // bad checksum
                                                  "S1051002EF01F8\n"       // sound
                                                  "S1130100AABBCCD\n"      // line ends early
                                                  "S1020000\n"             // count too small
                                                  "S208FFFFFE1122334451\n" // runs past H'FFFFFF
                                                  "\n"
                                                  "S105100400000A\n" // bad checksum
                                                  "S9030000FC\n");
    const RomLoadReport report = Report(path);
    EXPECT_EQ(Bytes(0x1000, 4), (std::vector<uint8_t>{0xAB, 0xCD, 0xEF, 0x01}));
    EXPECT_EQ(Bytes(0x100, 4), (std::vector<uint8_t>{0xAA, 0xBB, 0xCC, 0x00}));
    EXPECT_EQ(Bytes(0xFFFFFE, 2), (std::vector<uint8_t>{0x11, 0x22}));

    EXPECT_EQ(report.badChecksum.firstLine, 2u);
    EXPECT_EQ(report.badChecksum.records, 2u);
    EXPECT_EQ(report.shortRecord.firstLine, 4u);
    EXPECT_EQ(report.shortRecord.records, 2u);
    EXPECT_EQ(report.beyondImage.firstLine, 6u);
    EXPECT_EQ(report.beyondImage.records, 1u);
    EXPECT_EQ(RomWarningTexts("damaged.mot", report),
              (std::vector<std::string>{
                  "damaged.mot:2: bad checksum (2 records in all); loaded as read",
                  "damaged.mot:4: short record (2 records in all); only complete data bytes loaded",
                  "damaged.mot:6: bytes beyond address H'FFFFFF (1 record in all); those bytes "
                  "dropped"}));
}

TEST_F(LoaderTest, ReportOfASoundFileIsClean) {
    const RomLoadReport report = Report(Write(
        "sound.mot", "S00600004844521B\r\nS1030000FC\r\nS1130000" SIXTEEN "F4\r\nS9030000FC\r\n"));
    EXPECT_EQ(RomRefusalText("sound.mot", report), "");
    EXPECT_EQ(RomWarningTexts("sound.mot", report), std::vector<std::string>{});
}

} // namespace
