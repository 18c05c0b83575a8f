// corvane-run's --sci0 and --sci1: parsing, and the program end to end with its channels on
// pseudo-terminals.

#include "pty_peer.h"
#include "tests/support/corvane_run_process.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

TEST(CorvaneRunSerialOptions, BridgeEitherChannelToAPort) {
    RunOptions o;
    std::string error;
    ASSERT_TRUE(ParseCorvaneRunArgs({"rom.mot"}, o, error)) << error;
    EXPECT_EQ(o.sciPorts[0], "");
    EXPECT_EQ(o.sciPorts[1], "");
    ASSERT_TRUE(ParseCorvaneRunArgs({"--sci0", "ttyUSB0", "--sci1=pty", "rom.mot"}, o, error))
        << error;
    EXPECT_EQ(o.sciPorts[0], "ttyUSB0");
    EXPECT_EQ(o.sciPorts[1], "pty");

    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--sci0", "", "rom.mot"},
             {"--sci1=" + std::string(260, 'x'), "rom.mot"},
             {"rom.mot", "--sci1"},
         }) {
        RunOptions p;
        EXPECT_FALSE(ParseCorvaneRunArgs(bad, p, error)) << bad[0];
        EXPECT_NE(error.find("--sci"), std::string::npos) << error;
    }
}

std::string Mot(const char* name) {
    return std::string(FIRMWARE_DIR) + "/" + name + "/" + name + ".mot";
}

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(CorvaneRunSerial, AnnouncesEachOpeningAndCarriesTheFirmwaresBytes) {
    PtyPair line0 = MakePtyPair(), line1 = MakePtyPair();
    CorvaneRunChild run(
        {"--sci0", line0.device, "--sci1", line1.device, "--ms", "100", Mot("sci_hello")});
    // Opened at start with the reset line, then reopened by each BRR write of the firmware.
    EXPECT_EQ(run.ReadLine(), "sci0: " + line0.device + " 2400-8-0-0");
    EXPECT_EQ(run.ReadLine(), "sci1: " + line1.device + " 2400-8-0-0");
    EXPECT_EQ(run.ReadLine(), "sci0: " + line0.device + " 9600-8-0-0");
    EXPECT_EQ(run.ReadLine(), "sci1: " + line1.device + " 19200-8-0-0");
    EXPECT_EQ(line0.cable.ReadCount(26), Bytes("SCI0: Corvane says hello\r\n"));
    EXPECT_EQ(line1.cable.ReadCount(26), Bytes("SCI1: Corvane says hello\r\n"));
    EXPECT_EQ(run.ReadLine(), "");
    EXPECT_EQ(run.Wait(), 0);
}

TEST(CorvaneRunSerial, PseudoTerminalPathIsAnnouncedAndStaysAcrossTheBrrWrite) {
    CorvaneRunChild run({"--sci1", "pty", "--realtime", "--ms", "3000", Mot("sci_echo")});
    std::smatch m;
    std::string first = run.ReadLine(), second = run.ReadLine();
    ASSERT_TRUE(std::regex_match(first, m, std::regex("sci1: (/dev/pts/[0-9]+) 2400-8-0-0")))
        << first;
    const std::string path = m[1];
    EXPECT_EQ(second, "sci1: " + path + " 19200-8-0-0");
    PtyPeer peer = PtyPeer::OpenPath(path);
    ASSERT_TRUE(peer.IsOpen());
    ASSERT_TRUE(peer.WriteAll(Bytes("echo me")));
    EXPECT_EQ(peer.ReadCount(7), Bytes("echo me"));
    EXPECT_EQ(run.Wait(), 0);
}

TEST(CorvaneRunSerial, MissingPortIsReportedAndTheRunGoesOn) {
    CorvaneRunChild run({"--sci0", "ttyNoSuchPort7", "--ms", "20", Mot("sci_hello")});
    std::string line = run.ReadLine();
    EXPECT_NE(line.find("sci0"), std::string::npos) << line;
    EXPECT_NE(line.find("/dev/ttyNoSuchPort7"), std::string::npos) << line;
    EXPECT_EQ(run.Wait(), 0);
}

} // namespace
