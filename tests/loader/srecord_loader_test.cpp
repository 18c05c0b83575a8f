#include "core/h83048f.h"
#include "loader/srecord_loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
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

} // namespace
