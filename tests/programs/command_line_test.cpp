// Every program answers --help with its usage on standard output and --version with its version,
// both with exit status 0, before it starts anything: run without a display, a Qt program that
// opened a window would fail instead.

#include "common/command_line.h"
#include "tests/support/corvane_run_process.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The programs' paths, from the build.
std::vector<std::string> Programs() {
    std::vector<std::string> paths;
    std::istringstream list(PROGRAMS);
    for (std::string path; std::getline(list, path, ':');)
        paths.push_back(path);
    return paths;
}

std::string NameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

TEST(CommandLine, EveryProgramAnswersHelpAndVersion) {
    for (const std::string& program : Programs()) {
        const std::string name = NameOf(program);
        // Wherever it stands, help is all that happens: the ROM named beside it is not loaded.
        for (const char* help : {"--help", "-h"}) {
            const ProcessResult r = RunProgram(program, {"missing.mot", help}, true);
            EXPECT_EQ(r.exitCode, 0) << name << " " << help << "\n" << r.err;
            EXPECT_EQ(r.out.rfind("usage: " + name, 0), 0u) << name << " " << help << "\n" << r.out;
            EXPECT_NE(r.out.find("--version"), std::string::npos) << name << "\n" << r.out;
            EXPECT_EQ(r.err, "") << name << " " << help;
        }
        const ProcessResult r = RunProgram(program, {"--version"}, true);
        EXPECT_EQ(r.exitCode, 0) << name << "\n" << r.err;
        EXPECT_EQ(r.out, name + " " + kProgramVersion + "\n");
        EXPECT_EQ(r.err, "") << name;
    }
}

} // namespace
