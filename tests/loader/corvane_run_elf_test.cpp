// corvane-run with an ELF executable for a ROM: it runs, its symbols serve --break and
// --disassemble, and a file that is no H8/300H executable is refused with the reason.

#include "tests/support/corvane_run_process.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

const std::string kElf = std::string(ELF_DIR) + "/hello.elf";

TEST(CorvaneRunElf, RunsTheProgramWithItsSymbols) {
    const ProcessResult greeted = RunCorvaneRun({"--ms", "20", "--expect-serial", "ELF OK", kElf});
    EXPECT_EQ(greeted.exitCode, 0) << greeted.out << greeted.err;
    // .data's initial value came from ROM, and main counted its run in RAM.
    const ProcessResult dumped = RunCorvaneRun({"--ms", "20", "--dump", "FFEF10:2", kElf});
    EXPECT_EQ(dumped.out, "0FEF10: 00 2A\n") << dumped.err;
    const ProcessResult stopped = RunCorvaneRun({"--ms", "20", "--break", "put_byte", kElf});
    EXPECT_EQ(Lines(stopped.out).at(0), "break: PC=000178 <put_byte>") << stopped.err;
    const ProcessResult listed = RunCorvaneRun({"--disassemble", "main", kElf});
    EXPECT_EQ(Lines(listed.out).at(0), "main:") << listed.err;
}

TEST(CorvaneRunElf, RefusesAFileForAnotherMachine) {
    std::ifstream in(kElf, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes[19] = 62; // EM_X86_64
    const std::string path = testing::TempDir() + "corvane-run-x86.elf";
    std::ofstream(path, std::ios::binary) << bytes;
    const ProcessResult r = RunCorvaneRun({path});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "corvane-run: cannot load ROM file " + path +
                         ": an ELF file for machine 62 (x86-64), not the H8/300H (46)\n");
}

} // namespace
