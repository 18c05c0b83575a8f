// Serial firmware end to end: the test programs of firmware/scitests run in the core with their
// channels bridged to pseudo-terminals, and a peer on the host side talks to them.

#include "bridge_fixture.h"
#include "loader/srecord_loader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>

namespace {

class SciFirmware : public ::testing::Test, public BridgeFixture {
  protected:
    void Load(const std::string& name) {
        std::string path = std::string(FIRMWARE_DIR) + "/" + name + "/" + name + ".mot";
        ASSERT_TRUE(LoadRomFile(path.c_str(), cpu->GetMemoryImage())) << path;
        cpu->MaximumSpeed = true;
        cpu->Reset();
    }
    void Run(int slices) {
        for (int i = 0; i < slices; ++i)
            cpu->RunSlice(20, false);
    }
};

class EchoFirmware : public SciFirmware, public ::testing::WithParamInterface<const char*> {};

// 64 KiB sent in bursts of random length through a pseudo-terminal come back complete and in
// order while the MPU runs at full speed.
TEST_P(EchoFirmware, EchoesSixtyFourKibibytesInOrder) {
    Load(GetParam());
    ASSERT_TRUE(ConfigureSerialBridge(*cpu, Settings(1, "pty")));
    const std::string path = cpu->Bridge.PortPath(1);
    PtyPeer peer = PtyPeer::OpenPath(path);
    ASSERT_TRUE(peer.IsOpen()) << path;
    Run(5); // the firmware sets up SCI1; its BRR write reconfigures the same pseudo-terminal
    ASSERT_EQ(cpu->Bridge.PortPath(1), path);
    EXPECT_EQ(cpu->Bridge.Config(1), (HostPortConfig{19200, 8, 0, 0}));

    std::vector<uint8_t> data(64 * 1024);
    std::mt19937 random(4);
    for (uint8_t& b : data)
        b = uint8_t(random());
    std::vector<size_t> bursts;
    for (size_t sent = 0; sent < data.size();) {
        size_t n = std::min<size_t>(1 + random() % 4096, data.size() - sent);
        bursts.push_back(n);
        sent += n;
    }

    auto start = std::chrono::steady_clock::now();
    std::atomic<bool> done{false};
    std::vector<uint8_t> echoed;
    std::thread reader([&] {
        echoed = peer.ReadCount(data.size());
        done = true;
    });
    std::thread writer([&] {
        size_t at = 0;
        for (size_t n : bursts) {
            if (!peer.WriteAll(std::vector<uint8_t>(data.begin() + at, data.begin() + at + n)))
                break;
            at += n;
        }
    });
    while (!done)
        Run(1);
    writer.join();
    reader.join();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - start)
                  .count();
    RecordProperty("round_trip_ms", int(ms));
    std::printf("%s: 64 KiB round trip in %lld ms\n", GetParam(), (long long)ms);
    ASSERT_EQ(echoed.size(), data.size());
    EXPECT_TRUE(echoed == data);
}

INSTANTIATE_TEST_SUITE_P(ReceiveModes, EchoFirmware,
                         ::testing::Values("sci_echo", "sci_echo_polled"));

// With the chip's behaviour each byte takes its frame time both ways (4 KiB at 19200 bit/s are
// two seconds of emulated time); the echo still comes back complete and in order.
TEST_F(SciFirmware, ChipLineEchoesAtTheLineRateInOrder) {
    cpu->ChipExactRequested = true;
    Load("sci_echo");
    ASSERT_TRUE(cpu->ChipExact);
    ASSERT_TRUE(ConfigureSerialBridge(*cpu, Settings(1, "pty")));
    PtyPeer peer = PtyPeer::OpenPath(cpu->Bridge.PortPath(1));
    ASSERT_TRUE(peer.IsOpen());
    Run(5);
    std::vector<uint8_t> data(4096);
    std::mt19937 random(7);
    for (uint8_t& b : data)
        b = uint8_t(random());
    std::atomic<bool> done{false};
    std::vector<uint8_t> echoed;
    std::thread reader([&] {
        echoed = peer.ReadCount(data.size());
        done = true;
    });
    ASSERT_TRUE(peer.WriteAll(data));
    uint64_t startStates = cpu->StateCount;
    while (!done)
        Run(1);
    reader.join();
    EXPECT_TRUE(echoed == data);
    EXPECT_EQ(cpu->IoByte(SciSsr(1)) & 0x20, 0) << "overrun";
    // 4096 frames of 8320 states at the least.
    EXPECT_GE(cpu->StateCount - startStates, 4096ull * 8320);
}

TEST_F(SciFirmware, SendsItsTextAtStartOnBothChannels) {
    Load("sci_hello");
    PtyPair line0 = MakePtyPair(), line1 = MakePtyPair();
    ASSERT_TRUE(ConfigureSerialBridge(*cpu, Settings(0, line0.device)));
    ASSERT_TRUE(ConfigureSerialBridge(*cpu, Settings(1, line1.device)));
    reports.clear();
    Run(5);
    auto text = [](const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); };
    EXPECT_EQ(line0.cable.ReadCount(26), text("SCI0: Corvane says hello\r\n"));
    EXPECT_EQ(line1.cable.ReadCount(26), text("SCI1: Corvane says hello\r\n"));
    // Each channel's BRR write reopened its port: closed, then the line the firmware set.
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0].channel, 0);
    EXPECT_EQ(reports[1].config, (HostPortConfig{9600, 8, 0, 0}));
    EXPECT_EQ(reports[2].channel, 1);
    EXPECT_EQ(reports[3].config, (HostPortConfig{19200, 8, 0, 0}));
}

// Every frame format SMR offers, entered from 8N1 at 19200 bit/s and written a second time, at
// that rate and at another: a pseudo-terminal takes each one without closing or moving, the
// report names the format the firmware set, and bytes pass both ways in order.
TEST_F(SciFirmware, EveryFrameFormatKeepsThePseudoTerminalPeerConnected) {
    Load("sci_format");
    ASSERT_TRUE(ConfigureSerialBridge(*cpu, Settings(1, "pty")));
    const std::string path = cpu->Bridge.PortPath(1);
    PtyPeer peer = PtyPeer::OpenPath(path);
    ASSERT_TRUE(peer.IsOpen()) << path;
    Run(5);

    // Whatever the peer receives while the MPU runs, until `count` bytes have come.
    auto receive = [&](std::vector<uint8_t>& got, size_t count) {
        for (int slice = 0; slice < 200 && got.size() < count; ++slice) {
            Run(1);
            std::vector<uint8_t> more = peer.ReadAvailable(1);
            got.insert(got.end(), more.begin(), more.end());
        }
    };
    // Sends the command for SMR and BRR; the firmware answers with both values in the new
    // format, then echoes what the peer sends next (7-bit bytes, as a 7-bit line carries).
    // True when all came back in order, on the same path, with `line` reported.
    auto change = [&](uint8_t smr, uint8_t brr, const HostPortConfig& line) {
        SCOPED_TRACE(testing::Message()
                     << "SMR H'" << std::hex << int(smr) << std::dec << " BRR " << int(brr));
        const std::vector<uint8_t> echo = {'0', uint8_t('a' + smr % 26), 0x7F, 'z'};
        reports.clear();
        EXPECT_TRUE(peer.WriteAll({smr, brr, uint8_t(echo.size())}));
        std::vector<uint8_t> got;
        receive(got, 2);
        EXPECT_TRUE(peer.WriteAll(echo));
        receive(got, 2 + echo.size());
        std::vector<uint8_t> expected = {smr, brr};
        expected.insert(expected.end(), echo.begin(), echo.end());
        EXPECT_EQ(got, expected);
        EXPECT_EQ(cpu->Bridge.PortPath(1), path);
        EXPECT_EQ(cpu->Bridge.Config(1), line);
        EXPECT_TRUE(!reports.empty() && reports.back().config == line);
        EXPECT_TRUE(!reports.empty() && reports.back().name == path);
        return !HasFailure();
    };

    struct Format {
        uint8_t smr, dataBits, parity, stopBits;
    };
    const Format kFormats[] = {
        {0x00, 8, ParityNone, StopBitsOne}, {0x08, 8, ParityNone, StopBitsTwo},
        {0x20, 8, ParityEven, StopBitsOne}, {0x28, 8, ParityEven, StopBitsTwo},
        {0x30, 8, ParityOdd, StopBitsOne},  {0x38, 8, ParityOdd, StopBitsTwo},
        {0x40, 7, ParityNone, StopBitsOne}, {0x48, 7, ParityNone, StopBitsTwo},
        {0x60, 7, ParityEven, StopBitsOne}, {0x68, 7, ParityEven, StopBitsTwo},
        {0x70, 7, ParityOdd, StopBitsOne},  {0x78, 7, ParityOdd, StopBitsTwo},
    };
    struct Rate {
        uint8_t brr;
        uint32_t bitRate;
    };
    const Rate kSameRate{25, 19200}, kOtherRate{51, 9600};
    const HostPortConfig k8N1{19200, 8, ParityNone, StopBitsOne};
    for (const Rate& rate : {kSameRate, kOtherRate}) {
        for (const Format& f : kFormats) {
            const HostPortConfig line{rate.bitRate, f.dataBits, f.parity, f.stopBits};
            ASSERT_TRUE(change(0x00, kSameRate.brr, k8N1));
            ASSERT_TRUE(change(f.smr, rate.brr, line));
            ASSERT_TRUE(change(f.smr, rate.brr, line)); // the same format written again
        }
    }
}

} // namespace
