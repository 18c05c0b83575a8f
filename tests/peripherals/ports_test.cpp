#include "core/h83048f.h"
#include "peripherals/ports.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Notification {
    int port;
    uint8_t value, changed, ddr;
    bool operator==(const Notification&) const = default;
};

// An MPU in mode 7 after reset, with a recording callback on every port.
class PortsTest : public ::testing::Test {
  protected:
    struct Slot {
        PortsTest* test;
        int port;
    };

    PortsTest() {
        cpu.Reset();
        for (int i = 0; i < kPortCount; ++i) {
            slots[i] = Slot{this, i};
            SetPortCallback(cpu, i, &PortsTest::Record, &slots[i]);
        }
    }
    static void Record(uint8_t value, uint8_t changed, uint8_t ddr, void* context) {
        auto* slot = static_cast<Slot*>(context);
        slot->test->calls.push_back({slot->port, value, changed, ddr});
    }
    void WriteDdr(int port, uint8_t v) { cpu.Write8(cpu.IoAddress(kPortRegisters[port].ddr), v); }
    void WriteDr(int port, uint8_t v) { cpu.Write8(cpu.IoAddress(kPortRegisters[port].dr), v); }
    uint8_t ReadDr(int port) { return cpu.Read8(cpu.IoAddress(kPortRegisters[port].dr)); }

    H83048F cpu{16.0};
    Slot slots[kPortCount];
    std::vector<Notification> calls;
};

TEST_F(PortsTest, NotifiesOnlyWhenAnOutputBitChanges) {
    struct Case {
        const char* name;
        int port;
        uint8_t ddr, before, written;
        bool notified;
        uint8_t changed;
    };
    const Case cases[] = {
        {"LEDs switched on", kPort5, 0x03, 0x00, 0x03, true, 0x03},
        {"same value again", kPort5, 0x03, 0x03, 0x03, false, 0},
        {"all inputs", kPort5, 0x00, 0x00, 0xFF, false, 0},
        {"only input bits differ", kPort3, 0xF0, 0x00, 0x0F, false, 0},
        {"mixed: only outputs count", kPort3, 0x3F, 0x00, 0xE1, true, 0x21},
        {"port 7 is input only", kPort7, 0xFF, 0x00, 0xFF, false, 0},
        {"port B", 10, 0xFF, 0x55, 0xAA, true, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.port != kPort7) WriteDdr(c.port, c.ddr);
        cpu.IoByte(kPortRegisters[c.port].dr) = c.before;
        calls.clear();
        WriteDr(c.port, c.written);
        std::vector<Notification> expected;
        if (c.notified) expected.push_back({c.port, c.written, c.changed, c.ddr});
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(ReadDr(c.port), c.written); // all eight bits are stored
    }
}

TEST_F(PortsTest, EveryDataRegisterReachesItsOwnPort) {
    for (int port = 0; port < kPortCount; ++port) {
        if (port == kPort7) continue;
        SCOPED_TRACE(port);
        WriteDdr(port, 0xFF);
        cpu.IoByte(kPortRegisters[port].dr) = 0x00;
        calls.clear();
        WriteDr(port, 0x5A);
        EXPECT_EQ(calls, (std::vector<Notification>{{port, 0x5A, 0x5A, 0xFF}}));
    }
}

TEST_F(PortsTest, DirectionWritesNeverNotify) {
    cpu.IoByte(kPortRegisters[kPort4].dr) = 0x00;
    WriteDdr(kPort4, 0xFF);
    WriteDdr(kPort4, 0x00);
    EXPECT_TRUE(calls.empty());
}

TEST_F(PortsTest, NoCallbackMeansNoNotificationButTheWriteIsStored) {
    SetPortCallback(cpu, kPort5, nullptr, nullptr);
    WriteDdr(kPort5, 0xFF);
    WriteDr(kPort5, 0x0F);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ReadDr(kPort5), 0x0F);
}

TEST_F(PortsTest, ResetClearsTheComparisonBaseButNotTheCallbacks) {
    WriteDdr(kPort3, 0x3F);
    WriteDr(kPort3, 0x21);
    cpu.Reset();
    EXPECT_EQ(ReadDr(kPort3), 0x00);
    WriteDdr(kPort3, 0x3F);
    calls.clear();
    WriteDr(kPort3, 0x21);
    EXPECT_EQ(calls, (std::vector<Notification>{{kPort3, 0x21, 0x21, 0x3F}}));
}

TEST_F(PortsTest, BoardInputsMergeOnInputPinsOnly) {
    WriteDdr(kPort4, 0x0F);
    WriteDr(kPort4, 0x05);
    calls.clear();
    EXPECT_EQ(MergePortInputs(cpu, kPort4, 0xA0), 0xA5);
    EXPECT_EQ(MergePortInputs(cpu, kPort4, 0x5F), 0x55); // output bits keep 0x05
    EXPECT_TRUE(calls.empty());
    // The emulated program's write stores all eight bits until the board merges again.
    WriteDdr(kPort4, 0x00);
    WriteDr(kPort4, 0xFF);
    EXPECT_EQ(ReadDr(kPort4), 0xFF);
    MergePortInputs(cpu, kPort4, 0x0F);
    EXPECT_EQ(ReadDr(kPort4), 0x0F);
    // Port 7 has no direction register: every pin is an input.
    EXPECT_EQ(MergePortInputs(cpu, kPort7, 0x3C), 0x3C);
    EXPECT_TRUE(calls.empty());
}

} // namespace
