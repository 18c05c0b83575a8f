// The serial bridge under load: the echo firmware in the emulated MPU with SCI1 bridged to a
// pseudo-terminal. A mebibyte each way comes back complete and in order; a peer that leaves
// and comes back a hundred times while the firmware sends hangs nothing, and the channel works
// afterwards. The figures (bytes, time, bytes lost) are recorded with the results.

#include "bridge_fixture.h"
#include "loader/srecord_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr size_t kMebibyte = 1024 * 1024;

std::vector<uint8_t> RandomBytes(size_t count, unsigned seed) {
    std::vector<uint8_t> bytes(count);
    std::mt19937 random(seed);
    for (uint8_t& b : bytes)
        b = uint8_t(random());
    return bytes;
}

long long MsSince(steady_clock::time_point start) {
    return std::chrono::duration_cast<milliseconds>(steady_clock::now() - start).count();
}

class BridgeStress : public ::testing::Test, public BridgeFixture {
  protected:
    // The echo firmware at full speed, SCI1 on a new pseudo-terminal; returns its path.
    std::string StartEcho() {
        EXPECT_TRUE(LoadRomFile(SCI_ECHO_MOT, cpu->GetMemoryImage()));
        cpu->MaximumSpeed = true;
        cpu->Reset();
        EXPECT_TRUE(ConfigureSerialBridge(*cpu, Settings(1, "pty")));
        for (int i = 0; i < 5; ++i)
            cpu->RunSlice(20, false); // the firmware sets SCI1 up
        return cpu->Bridge.PortPath(1);
    }

    // Runs the MPU on a thread of its own until StopMpu().
    void StartMpu() {
        running_ = true;
        mpu_ = std::thread([this] {
            while (running_)
                cpu->RunSlice(20, false);
        });
    }
    void StopMpu() {
        running_ = false;
        if (mpu_.joinable()) mpu_.join();
    }
    void TearDown() override { StopMpu(); }

    // Reads until nothing has come for `quietMs`; returns how many bytes came.
    static size_t DrainUntilQuiet(PtyPeer& peer, int quietMs) {
        size_t drained = 0;
        for (;;) {
            size_t n = peer.ReadAvailable(quietMs).size();
            if (n == 0) return drained;
            drained += n;
        }
    }

    // Bytes that did not come back.
    static size_t Lost(const std::vector<uint8_t>& sent, const std::vector<uint8_t>& received) {
        return sent.size() > received.size() ? sent.size() - received.size() : 0;
    }

  private:
    std::atomic<bool> running_{false};
    std::thread mpu_;
};

TEST_F(BridgeStress, MebibyteEachWayComesBackInOrder) {
    const std::string path = StartEcho();
    PtyPeer peer = PtyPeer::OpenPath(path);
    ASSERT_TRUE(peer.IsOpen()) << path;
    const std::vector<uint8_t> data = RandomBytes(kMebibyte, 11);

    const auto start = steady_clock::now();
    StartMpu();
    std::vector<uint8_t> echoed;
    std::thread reader([&] { echoed = peer.ReadCount(data.size(), 30000); });
    // Bursts of varying size, as a terminal program writes them.
    std::mt19937 random(5);
    for (size_t at = 0; at < data.size();) {
        const size_t n = std::min<size_t>(1 + random() % 8192, data.size() - at);
        ASSERT_TRUE(peer.WriteAll(std::vector<uint8_t>(data.begin() + at, data.begin() + at + n)))
            << "the line stopped taking bytes at " << at;
        at += n;
    }
    reader.join();
    const long long ms = MsSince(start);
    StopMpu();

    const size_t lost = Lost(data, echoed);
    RecordProperty("bytes_each_way", int(data.size()));
    RecordProperty("round_trip_ms", int(ms));
    RecordProperty("bytes_lost", int(lost));
    std::printf("1 MiB each way through SCI1: %lld ms, %zu bytes back, %zu lost\n", ms,
                echoed.size(), lost);
    ASSERT_EQ(echoed.size(), data.size());
    EXPECT_TRUE(echoed == data) << "bytes came back out of order or changed";
}

TEST_F(BridgeStress, PeerLeavingAndReturningWhileTheFirmwareSendsHangsNothing) {
    const std::string path = StartEcho();
    StartMpu();
    const auto start = steady_clock::now();
    size_t sent = 0, received = 0;
    for (int cycle = 0; cycle < 100; ++cycle) {
        PtyPeer peer = PtyPeer::OpenPath(path);
        ASSERT_TRUE(peer.IsOpen()) << "cycle " << cycle;
        // More than is read back: the firmware is still echoing the rest when the peer leaves,
        // and what it sends then goes nowhere.
        const std::vector<uint8_t> burst = RandomBytes(2048, unsigned(cycle));
        ASSERT_TRUE(peer.WriteAll(burst)) << "cycle " << cycle << ": " << std::strerror(errno);
        std::vector<uint8_t> back = peer.ReadCount(256, 10000);
        ASSERT_FALSE(back.empty()) << "nothing came back in cycle " << cycle;
        sent += burst.size();
        received += back.size();
    }
    const long long ms = MsSince(start);

    // Afterwards the channel works: once the leftovers of the last cycles have come and gone,
    // a block sent comes back whole and in order.
    PtyPeer peer = PtyPeer::OpenPath(path);
    ASSERT_TRUE(peer.IsOpen());
    DrainUntilQuiet(peer, 1000);
    ASSERT_TRUE(BridgeFixture::WaitUntil([&] { return cpu->Bridge.QueuedBytes(1) == 0; }));
    DrainUntilQuiet(peer, 500);
    const std::vector<uint8_t> block = RandomBytes(4096, 99);
    ASSERT_TRUE(peer.WriteAll(block));
    EXPECT_EQ(peer.ReadCount(block.size()), block);
    StopMpu();

    RecordProperty("cycles", 100);
    RecordProperty("cycles_ms", int(ms));
    std::printf("100 peer cycles in %lld ms: %zu bytes sent, %zu read back before leaving\n", ms,
                sent, received);
}

// A peer that sends but never reads fills the line back to the emulator. The firmware's echo
// then has nowhere to go: the bytes are lost, as on a line whose far end does not listen, but
// the MPU keeps running and takes in everything that was sent (with a generous limit, so a
// stall that waits on every byte fails the test instead of hanging it).
TEST_F(BridgeStress, PeerThatNeverReadsDoesNotStallTheMpu) {
    const std::string path = StartEcho();
    PtyPeer peer = PtyPeer::OpenPath(path);
    ASSERT_TRUE(peer.IsOpen());
    const std::vector<uint8_t> data = RandomBytes(256 * 1024, 3);
    const auto start = steady_clock::now();
    StartMpu();
    ASSERT_TRUE(peer.WriteAll(data));
    // Everything sent has reached the firmware once the queue is empty and RDR has been read.
    EXPECT_TRUE(BridgeFixture::WaitUntil([&] { return cpu->Bridge.QueuedBytes(1) == 0; }, 120000))
        << cpu->Bridge.QueuedBytes(1) << " bytes still wait for the firmware";
    const long long ms = MsSince(start);
    StopMpu();
    std::printf("256 KiB into a peer that never reads: taken in %lld ms\n", ms);

    // Once the peer reads again, the channel works. The firmware may still hold part of the
    // flood in its receive ring; with the MPU running it echoes that first, so wait until the
    // line is quiet before the block.
    StartMpu();
    DrainUntilQuiet(peer, 500);
    const std::vector<uint8_t> block = RandomBytes(1024, 8);
    ASSERT_TRUE(peer.WriteAll(block));
    EXPECT_EQ(peer.ReadCount(block.size()), block);
}

// Bytes that arrive while the MPU holds the core lock (here one long slice, standing for
// slices run back to back at maximum speed) reach the firmware within that slice: the reader
// need not win the lock between slices.
TEST_F(BridgeStress, BytesReachTheFirmwareInsideOneLongSlice) {
    const std::string path = StartEcho();
    PtyPeer peer = PtyPeer::OpenPath(path);
    ASSERT_TRUE(peer.IsOpen());
    const std::vector<uint8_t> bytes = RandomBytes(16, 21);
    // The bytes pass through the kernel and two threads before the MPU sees them: on a loaded
    // machine that can take tens of milliseconds, so the slice lasts at least about a second
    // of host time however fast the MPU runs (and never less than 5 s of emulated time).
    const auto before = steady_clock::now();
    cpu->RunSlice(1000, false);
    const double hostMsPerMs = std::max<long long>(1, MsSince(before)) / 1000.0;
    const uint32_t sliceMs = uint32_t(std::clamp(1000.0 / hostMsPerMs, 5000.0, 200000.0));
    std::thread sender([&] {
        // Wait until the slice has begun and holds the core lock, however fast it runs.
        while (cpu->CoreLock.try_lock()) {
            cpu->CoreLock.unlock();
            std::this_thread::sleep_for(milliseconds(1));
        }
        peer.WriteAll(bytes);
    });
    cpu->RunSlice(sliceMs, false);
    sender.join();
    // No slice runs any more: whatever the firmware echoed, it echoed inside that one slice.
    EXPECT_EQ(peer.ReadAvailable(500), bytes);
}

} // namespace
