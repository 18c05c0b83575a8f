// corvane-run's debugger options as a real process on real firmware: --gdb serving a client
// beside a pseudo-terminal bridge until gdb kills the target, and --watch / --rwatch stopping
// the run after the accessing instruction.

#include "debugger/coff_symbols.h"
#include "tests/gdbstub/gdb_client.h"
#include "tests/support/corvane_run_process.h"

#include <gtest/gtest.h>

#include <regex>
#include <sys/wait.h>

namespace {

using gdbtest::Client;

std::string Hex8(uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

class CorvaneRunGdbTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        std::optional<SymbolTable> table =
            ReadCoffSymbolsFile(CoffPathBeside(DEBUG_CALLS_MOT), &error);
        ASSERT_TRUE(table) << error;
        symbols = std::move(*table);
    }
    uint32_t Address(const char* name) const {
        const Symbol* s = symbols.Find(name);
        EXPECT_TRUE(s) << name;
        return s ? s->address : 0;
    }
    SymbolTable symbols;
};

TEST_F(CorvaneRunGdbTest, ServesGdbBesideAPseudoTerminalUntilKilled) {
    CorvaneRunChild child({"--gdb", "0", "--sci1", "pty", DEBUG_CALLS_MOT});
    std::smatch m;
    std::string line = child.ReadLine();
    const std::regex listening("gdb: listening on 127\\.0\\.0\\.1:([0-9]+)");
    while (!line.empty() && !std::regex_match(line, m, listening))
        line = child.ReadLine();
    ASSERT_FALSE(line.empty()) << "no listening line";
    Client client(uint16_t(std::stoi(m[1])));
    ASSERT_TRUE(client.Connected());
    EXPECT_EQ(client.Ask("?"), "T05");
    EXPECT_EQ(client.Ask("Z0," + Hex8(Address("leaf")) + ",2"), "OK");
    EXPECT_EQ(client.Ask("c"), "T05swbreak:;");
    EXPECT_EQ(client.Ask("p9"), Hex8(Address("leaf")));
    EXPECT_EQ(client.Ask("qRcmd," + HexBytes("lcd")).size() % 2, 0u);
    client.SendRaw(EncodePacket("k"));
    EXPECT_EQ(client.Reply(), "<closed>");
    const int status = child.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(CorvaneRunGdbTest, WatchAndRwatchStopAfterTheAccess) {
    // main's first read of results.rounds, then the run's registers: the PC after it.
    ProcessResult r = RunCorvaneRun({"--rwatch", "FEF14:4", "--regs", DEBUG_CALLS_MOT});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    std::smatch m;
    ASSERT_TRUE(
        std::regex_match(lines[0], m, std::regex("rwatch: PC=([0-9A-F]{6}) 0FEF14 read 00000000")))
        << lines[0];
    const uint32_t pc = uint32_t(std::stoul(m[1], nullptr, 16));
    ASSERT_TRUE(symbols.Nearest(pc));
    EXPECT_EQ(symbols.Nearest(pc)->name, "main");
    EXPECT_NE(lines[1].find("PC="), std::string::npos);

    // The variable by name covers its 12 bytes; the first write is a word of it.
    r = RunCorvaneRun({"--watch", "results", DEBUG_CALLS_MOT});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::regex_match(r.out, std::regex("watch: PC=[0-9A-F]{6} 0FEF1[0-9A-F] "
                                                   "([0-9A-F]{4}) -> [0-9A-F]{4}\n")))
        << r.out;

    r = RunCorvaneRun({"--watch", "nosuch", DEBUG_CALLS_MOT});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--watch nosuch"), std::string::npos) << r.err;
}

} // namespace
