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

} // namespace
