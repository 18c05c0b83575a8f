// The host serial bridge: opening, reconfiguring and closing host ports, the notifications,
// pseudo-terminal ports and the reader threads.

#include "bridge_fixture.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

class BridgeTest : public ::testing::Test, public BridgeFixture {};

const HostPortConfig kClosed{};
const HostPortConfig kResetLine{2400, 8, 0, 0}; // SMR H'00, BRR H'FF at 16 MHz

TEST_F(BridgeTest, BrrWriteReopensThePortReportingClosedThenTheNewLine) {
    PtyPair pair = MakePtyPair();
    ASSERT_TRUE(ConfigureSerialBridge(*cpu, Settings(1, pair.device)));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].config, kClosed);
    EXPECT_EQ(reports[1].config, kResetLine);
    EXPECT_EQ(reports[1].name, pair.device);

    reports.clear();
    WriteRegister(SciSmr(1), 0x38); // SMR alone does not reach the host port
    EXPECT_TRUE(reports.empty());
    WriteRegister(SciBrr(1), 51);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].channel, 1);
    EXPECT_EQ(reports[0].config, kClosed);
    EXPECT_EQ(reports[1].config, (HostPortConfig{9600, 8, 1, 2}));
    EXPECT_EQ(reports[1].name, pair.device);
    EXPECT_TRUE(cpu->Bridge.ReaderRunning(1));

    // The reopened port works both ways.
    ASSERT_TRUE(pair.cable.WriteAll({'q'}));
    ASSERT_TRUE(WaitUntil([&] { return Register(SciSsr(1)) & SsrRdrf; }));
    EXPECT_EQ(Register(SciRdr(1)), 'q');
    WriteRegister(SciTdr(1), 'r');
    WriteRegister(SciSsr(1), 0x04);
    EXPECT_EQ(pair.cable.ReadCount(1), std::vector<uint8_t>{'r'});

    // A BRR write on an unbridged channel reaches no port.
    reports.clear();
    WriteRegister(SciBrr(0), 25);
    EXPECT_TRUE(reports.empty());
}

TEST_F(BridgeTest, MissingPortIsReportedClosedAndNothingRuns) {
    EXPECT_TRUE(ConfigureSerialBridge(*cpu, Settings(0, "ttyNoSuchPort7")));
    ASSERT_FALSE(reports.empty());
    for (const ModeReport& r : reports) {
        EXPECT_EQ(r.config, kClosed);
        EXPECT_EQ(r.name, "ttyNoSuchPort7");
    }
    EXPECT_FALSE(cpu->Bridge.IsOpen(0));
    EXPECT_FALSE(cpu->Bridge.ReaderRunning(0));
    EXPECT_FALSE(SendHostByte(*cpu, 0, 'x'));
    WriteRegister(SciTdr(0), 'x');
    WriteRegister(SciSsr(0), 0x04);
    EXPECT_EQ(Register(SciSsr(0)) & SsrRdrf, 0);
}

TEST_F(BridgeTest, RefusedSettingsLeaveTheRunningBridgeAlone) {
    PtyPair pair = MakePtyPair();
    ASSERT_TRUE(ConfigureSerialBridge(*cpu, Settings(0, pair.device)));
    reports.clear();
    SerialBridgeSettings wrongChannel = Settings(2, "ttyS0");
    SerialBridgeSettings negativeChannel = Settings(-1, "ttyS0");
    SerialBridgeSettings virtualPort = Settings(0, "ttyS0");
    virtualPort.virtualPort = 1;
    for (const SerialBridgeSettings& s : {wrongChannel, negativeChannel, virtualPort})
        EXPECT_FALSE(ConfigureSerialBridge(*cpu, s));
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(cpu->Bridge.IsOpen(0));
    EXPECT_EQ(cpu->Bridge.PortPath(0), pair.device);
    EXPECT_STREQ(cpu->Bridge.Settings(0).portName, pair.device.c_str());
}

TEST_F(BridgeTest, PortNameWithoutTerminatorIsCutAtTheFieldEnd) {
    SerialBridgeSettings s = Settings(0, "");
    std::memset(s.portName, 'a', sizeof s.portName);
    EXPECT_TRUE(ConfigureSerialBridge(*cpu, s));
    EXPECT_FALSE(cpu->Bridge.IsOpen(0));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().name, std::string(sizeof s.portName, 'a'));
}

TEST_F(BridgeTest, DisablingAChannelClosesItsPort) {
    PtyPair pair = MakePtyPair();
    ASSERT_TRUE(ConfigureSerialBridge(*cpu, Settings(0, pair.device)));
    reports.clear();
    ASSERT_TRUE(ConfigureSerialBridge(*cpu, Settings(0, pair.device, false)));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].config, kClosed);
    EXPECT_FALSE(cpu->Bridge.IsOpen(0));
    EXPECT_FALSE(cpu->Bridge.ReaderRunning(0));
    SerialDevice other; // the port is free for other programs again
    EXPECT_TRUE(other.Open(pair.device, {}));
    // Disabling a channel that is not open reports nothing.
    reports.clear();
    ASSERT_TRUE(ConfigureSerialBridge(*cpu, Settings(1, "ttyS0", false)));
    EXPECT_TRUE(reports.empty());
}

TEST_F(BridgeTest, DestroyingTheCoreEndsABlockedReaderAndFreesThePort) {
    PtyPair pair = MakePtyPair();
    ASSERT_TRUE(ConfigureSerialBridge(*cpu, Settings(0, pair.device)));
    ASSERT_TRUE(ConfigureSerialBridge(*cpu, Settings(1, "pty")));
    ASSERT_TRUE(cpu->Bridge.ReaderRunning(0) && cpu->Bridge.ReaderRunning(1));
    std::this_thread::sleep_for(milliseconds(50)); // both readers block in their waits
    auto start = steady_clock::now();
    cpu.reset();
    EXPECT_LT(steady_clock::now() - start, milliseconds(3000));
    SerialDevice other;
    EXPECT_TRUE(other.Open(pair.device, {}));
}

// The emulation thread holds the core lock while a BRR write stops the reader, which at that
// moment waits for the same lock to hand over a byte: it must give up and end.
TEST_F(BridgeTest, ReaderWaitingForTheCoreLockEndsWhenStoppedUnderTheLock) {
    PtyPair pair = MakePtyPair();
    ASSERT_TRUE(ConfigureSerialBridge(*cpu, Settings(0, pair.device)));
    {
        std::lock_guard<std::timed_mutex> lock(cpu->CoreLock);
        ASSERT_TRUE(pair.cable.WriteAll({'a', 'b'}));
        ASSERT_TRUE(WaitUntil([&] { return cpu->Bridge.QueuedBytes(0) == 2; }));
        auto start = steady_clock::now();
        cpu->Write8(cpu->IoAddress(SciBrr(0)), 51);
        EXPECT_LT(steady_clock::now() - start, milliseconds(3000));
    }
    // The new reader hands over the bytes that were left queued.
    ASSERT_TRUE(WaitUntil([&] { return Register(SciSsr(0)) & SsrRdrf; }));
    EXPECT_EQ(ReadByProgram(SciRdr(0)), 'a');
    WriteRegister(SciSsr(0), 0x84);
    Checkpoint();
    EXPECT_EQ(Register(SciRdr(0)), 'b');
}

TEST_F(BridgeTest, PseudoTerminalKeepsItsPathAcrossReconfiguration) {
    ASSERT_TRUE(ConfigureSerialBridge(*cpu, Settings(1, "pty")));
    ASSERT_FALSE(reports.empty());
    const std::string path = reports.back().name;
    EXPECT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    EXPECT_EQ(reports.back().config, kResetLine);
    EXPECT_EQ(cpu->Bridge.PortPath(1), path);

    PtyPeer peer = PtyPeer::OpenPath(path);
    ASSERT_TRUE(peer.IsOpen());
    reports.clear();
    WriteRegister(SciBrr(1), 25);                                 // the program's BRR write
    ASSERT_TRUE(ConfigureSerialBridge(*cpu, Settings(1, "pty"))); // the settings confirmed
    ASSERT_EQ(reports.size(), 4u);
    for (const ModeReport& r : reports)
        EXPECT_EQ(r.name, path);
    EXPECT_EQ(reports[0].config, kClosed);
    EXPECT_EQ(reports[1].config, (HostPortConfig{19200, 8, 0, 0}));
    EXPECT_EQ(reports[2].config, kClosed);
    EXPECT_EQ(reports[3].config, (HostPortConfig{19200, 8, 0, 0}));

    // The peer connected before stays connected, both ways.
    ASSERT_TRUE(peer.WriteAll({'h', 'i'}));
    ASSERT_TRUE(WaitUntil([&] { return Register(SciSsr(1)) & SsrRdrf; }));
    EXPECT_EQ(Register(SciRdr(1)), 'h');
    WriteRegister(SciTdr(1), '!');
    WriteRegister(SciSsr(1), 0x84 & ~SsrTdre);
    EXPECT_EQ(peer.ReadCount(1), std::vector<uint8_t>{'!'});

    // Disabling the channel closes the pseudo-terminal.
    ASSERT_TRUE(ConfigureSerialBridge(*cpu, Settings(1, "pty", false)));
    EXPECT_EQ(cpu->Bridge.PortPath(1), "");
    EXPECT_EQ(reports.back().config, kClosed);
}

TEST_F(BridgeTest, PseudoTerminalPeerMayLeaveAndComeBack) {
    ASSERT_TRUE(ConfigureSerialBridge(*cpu, Settings(0, "pty")));
    const std::string path = cpu->Bridge.PortPath(0);
    PtyPeer first = PtyPeer::OpenPath(path);
    ASSERT_TRUE(first.WriteAll({'1'}));
    ASSERT_TRUE(WaitUntil([&] { return Register(SciSsr(0)) & SsrRdrf; }));
    first.Close();
    std::this_thread::sleep_for(milliseconds(150)); // the reader sees the hang-up and waits

    PtyPeer second = PtyPeer::OpenPath(path);
    ASSERT_TRUE(second.WriteAll({'2'}));
    // RDR read and RDRF cleared: the next byte comes once it has arrived.
    EXPECT_EQ(ReadByProgram(SciRdr(0)), '1');
    WriteRegister(SciSsr(0), 0x84);
    ASSERT_TRUE(WaitUntil([&] { return Register(SciSsr(0)) & SsrRdrf; }));
    EXPECT_EQ(Register(SciRdr(0)), '2');
}

} // namespace
