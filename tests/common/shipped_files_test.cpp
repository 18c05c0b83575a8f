// The programs find the files they ship with relative to their own folder, installed under a
// prefix or run from the build folder, with no path compiled in.

#include "common/shipped_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ShippedFilesTest : public testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("shipped_files_" + std::to_string(::getpid()) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "bin");
    }
    void TearDown() override { fs::remove_all(root_); }
    void Touch(const fs::path& relative) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << "S00600004844521B\n";
    }
    std::string Find() {
        return FindShippedFileFrom((root_ / "bin").string(), "firmware/bench.mot",
                                   "firmware/bench/bench.mot");
    }
    fs::path root_;
};

TEST_F(ShippedFilesTest, InstalledUnderThePrefixShare) {
    Touch("share/corvane/firmware/bench.mot");
    EXPECT_EQ(Find(), (root_ / "share/corvane/firmware/bench.mot").string());
}

TEST_F(ShippedFilesTest, BuiltInTheBuildFolder) {
    Touch("firmware/bench/bench.mot");
    EXPECT_EQ(Find(), (root_ / "firmware/bench/bench.mot").string());
}

TEST_F(ShippedFilesTest, InstalledWinsOverBuilt) {
    Touch("share/corvane/firmware/bench.mot");
    Touch("firmware/bench/bench.mot");
    EXPECT_EQ(Find(), (root_ / "share/corvane/firmware/bench.mot").string());
}

TEST_F(ShippedFilesTest, NeitherIsNothing) {
    fs::create_directories(root_ / "share/corvane/firmware/bench.mot"); // a folder is no file
    EXPECT_EQ(Find(), "");
}

} // namespace
