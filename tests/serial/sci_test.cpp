// SCI register reactions and the receive cycle, with the channel bridged to a pseudo-terminal.

#include "bridge_fixture.h"

#include <gtest/gtest.h>

namespace {

constexpr uint8_t kOrer = 0x20;

class SciTest : public ::testing::Test, public BridgeFixture {
  protected:
    // Bridges channel `c` to a fresh pseudo-terminal pair; `line` is the far end.
    void Bridge(int c) {
        PtyPair pair = MakePtyPair();
        line = std::move(pair.cable);
        ASSERT_TRUE(ConfigureSerialBridge(*cpu, Settings(c, pair.device)));
        ASSERT_TRUE(cpu->Bridge.IsOpen(c));
    }
    PtyPeer line;
};

struct StatusCase {
    const char* what;
    bool tdrWritten;
    uint8_t scr;
    uint8_t ssrWritten;
    bool sends;
    uint8_t ssrStored;
    bool txi;
};

TEST_F(SciTest, StatusWriteTable) {
    const StatusCase cases[] = {
        {"TDRE cleared after a TDR write, TIE set", true, 0x80, 0x04, true, 0x84, true},
        {"TDRE cleared after a TDR write, TIE clear", true, 0x00, 0x04, true, 0x84, false},
        {"TDRE cleared without a TDR write", false, 0x80, 0x04, false, 0x84, true},
        {"TDRE left set", true, 0x80, 0x84, false, 0x84, false},
        {"other bits stored as written", true, 0x20, 0x3C, true, 0xBC, false},
        // A stale RDRF written back by a read-modify-write does not set it.
        {"RDRF written as 1 while it reads 0 stays 0", false, 0x00, 0xC4, false, 0x84, false},
    };
    for (int c = 0; c < 2; ++c) {
        Bridge(c);
        for (const StatusCase& k : cases) {
            SCOPED_TRACE(k.what);
            ClearInterrupts();
            cpu->Modules.tdrWritten[c] = false;
            cpu->IoByte(SciScr(c)) = k.scr;
            if (k.tdrWritten) WriteRegister(SciTdr(c), 0x41);
            WriteRegister(SciSsr(c), k.ssrWritten);
            EXPECT_EQ(Register(SciSsr(c)), k.ssrStored);
            EXPECT_EQ(Pending(SciTxiVector(c)), k.txi);
            EXPECT_FALSE(Pending(SciRxiVector(c)));
            std::vector<uint8_t> sent = line.ReadAvailable(k.sends ? 2000 : 20);
            EXPECT_EQ(sent, k.sends ? std::vector<uint8_t>{0x41} : std::vector<uint8_t>{});
        }
    }
}

TEST_F(SciTest, TwoTdrWritesBeforeTdreIsClearedSendOnlyTheSecond) {
    Bridge(0);
    WriteRegister(SciTdr(0), 'A');
    WriteRegister(SciTdr(0), 'B');
    WriteRegister(SciSsr(0), 0x04);
    WriteRegister(SciSsr(0), 0x04); // again, without a new TDR write: nothing more
    EXPECT_EQ(line.ReadAvailable(100), std::vector<uint8_t>{'B'});
}

struct ControlCase {
    uint8_t before, written;
    bool txi;
};

TEST_F(SciTest, ControlWriteTable) {
    const ControlCase cases[] = {
        {0x30, 0xB0, true},  // TIE set
        {0xB0, 0xB0, false}, // the same value again
        {0x80, 0xC0, true},  // TIE kept, another bit changed
        {0x80, 0x40, false}, // TIE cleared
        {0x00, 0x30, false}, // TE and RE only
    };
    for (int c = 0; c < 2; ++c) {
        for (const ControlCase& k : cases) {
            SCOPED_TRACE(testing::Message() << int(k.before) << " -> " << int(k.written));
            ClearInterrupts();
            cpu->IoByte(SciScr(c)) = k.before;
            WriteRegister(SciScr(c), k.written);
            EXPECT_EQ(Register(SciScr(c)), k.written);
            EXPECT_EQ(Pending(SciTxiVector(c)), k.txi);
            EXPECT_EQ(Register(SciSsr(c)) & SsrTdre, SsrTdre);
        }
    }
}

TEST_F(SciTest, SettingTieSendsAByteWaitingInTdr) {
    Bridge(1);
    WriteRegister(SciTdr(1), 'Z');
    WriteRegister(SciScr(1), 0x80);
    EXPECT_EQ(line.ReadAvailable(2000), std::vector<uint8_t>{'Z'});
    EXPECT_TRUE(Pending(SciTxiVector(1)));
}

TEST_F(SciTest, ReceiveCycleDeliversOneByteAtATime) {
    Bridge(1);
    WriteRegister(SciScr(1), 0x40); // RIE only: RE and TE clear do not stop the channel
    ASSERT_TRUE(line.WriteAll({0x41, 0x42}));
    ASSERT_TRUE(WaitUntil([&] { return cpu->Bridge.QueuedBytes(1) == 1; }));
    EXPECT_EQ(Register(SciRdr(1)), 0x41);
    EXPECT_EQ(Register(SciSsr(1)) & SsrRdrf, SsrRdrf);
    EXPECT_TRUE(Pending(SciRxiVector(1)));

    // Read RDR, then clear RDRF: the next byte lands after the clearing write, not inside it.
    ClearInterrupts();
    EXPECT_EQ(ReadByProgram(SciRdr(1)), 0x41);
    WriteRegister(SciSsr(1), uint8_t(ReadByProgram(SciSsr(1)) & ~SsrRdrf));
    EXPECT_EQ(Register(SciSsr(1)) & SsrRdrf, 0);
    EXPECT_FALSE(Pending(SciRxiVector(1)));
    Checkpoint();
    EXPECT_EQ(Register(SciRdr(1)), 0x42);
    EXPECT_EQ(Register(SciSsr(1)) & SsrRdrf, SsrRdrf);
    EXPECT_TRUE(Pending(SciRxiVector(1)));

    ClearInterrupts();
    EXPECT_EQ(ReadByProgram(SciRdr(1)), 0x42);
    WriteRegister(SciSsr(1), uint8_t(ReadByProgram(SciSsr(1)) & ~SsrRdrf));
    Checkpoint();
    EXPECT_EQ(Register(SciSsr(1)) & SsrRdrf, 0); // nothing left
    EXPECT_FALSE(Pending(SciRxiVector(1)));
}

// Code that clears RDRF first and reads RDR after it still reads the byte that set RDRF; code
// that never reads RDR (it discards its input) gets the next byte a few timer advances later.
TEST_F(SciTest, ClearingRdrfBeforeReadingRdrKeepsTheByte) {
    Bridge(1);
    ASSERT_TRUE(line.WriteAll({'1', '2', '3'}));
    ASSERT_TRUE(WaitUntil([&] { return cpu->Bridge.QueuedBytes(1) == 2; }));
    WriteRegister(SciSsr(1), uint8_t(ReadByProgram(SciSsr(1)) & ~SsrRdrf));
    Checkpoint();
    EXPECT_EQ(Register(SciSsr(1)) & SsrRdrf, 0);
    EXPECT_EQ(ReadByProgram(SciRdr(1)), '1');
    Checkpoint();
    EXPECT_EQ(Register(SciRdr(1)), '2');

    // '2' is never read: it stays until the third timer advance after the clear.
    WriteRegister(SciSsr(1), uint8_t(ReadByProgram(SciSsr(1)) & ~SsrRdrf));
    for (int advance = 0; advance < 3; ++advance) {
        Checkpoint();
        EXPECT_EQ(Register(SciRdr(1)), '2') << advance;
        std::lock_guard<std::timed_mutex> lock(cpu->CoreLock);
        AdvanceTimers(*cpu, 1000);
    }
    Checkpoint();
    EXPECT_EQ(Register(SciRdr(1)), '3');
}

// A status write built from a read that found RDRF clear (a transmit routine's copy of SSR)
// leaves a byte that landed after that read; one from a read that saw RDRF set clears it.
TEST_F(SciTest, AStaleRdrfOfZeroKeepsAByteThatLandedAfterTheRead) {
    Bridge(1);
    const uint8_t copy = ReadByProgram(SciSsr(1));
    ASSERT_EQ(copy & SsrRdrf, 0);
    ASSERT_TRUE(line.WriteAll({'x', 'y'}));
    ASSERT_TRUE(WaitUntil([&] { return cpu->Bridge.QueuedBytes(1) == 1; }));
    WriteRegister(SciTdr(1), '!');
    WriteRegister(SciSsr(1), uint8_t(copy & ~SsrTdre));
    EXPECT_EQ(line.ReadAvailable(2000), std::vector<uint8_t>{'!'});
    Checkpoint();
    EXPECT_EQ(Register(SciSsr(1)) & SsrRdrf, SsrRdrf);
    EXPECT_EQ(ReadByProgram(SciRdr(1)), 'x');

    WriteRegister(SciSsr(1), uint8_t(ReadByProgram(SciSsr(1)) & ~SsrRdrf));
    Checkpoint();
    EXPECT_EQ(ReadByProgram(SciRdr(1)), 'y');
}

TEST_F(SciTest, ABurstWaitsUnreadAndIsDeliveredInOrder) {
    Bridge(0);
    std::vector<uint8_t> burst(10000);
    for (size_t i = 0; i < burst.size(); ++i)
        burst[i] = uint8_t(i * 7 + i / 256);
    ASSERT_TRUE(line.WriteAll(burst));
    ASSERT_TRUE(WaitUntil([&] { return cpu->Bridge.QueuedBytes(0) == burst.size() - 1; }));

    std::vector<uint8_t> got;
    while (Register(SciSsr(0)) & SsrRdrf) {
        got.push_back(ReadByProgram(SciRdr(0)));
        EXPECT_EQ(Register(SciSsr(0)) & kOrer, 0);
        WriteRegister(SciSsr(0), uint8_t(ReadByProgram(SciSsr(0)) & ~SsrRdrf));
        Checkpoint();
    }
    EXPECT_EQ(got, burst);
}

TEST_F(SciTest, QueuedBytesSurviveAnMpuReset) {
    Bridge(0);
    ASSERT_TRUE(line.WriteAll({1, 2}));
    ASSERT_TRUE(WaitUntil([&] { return cpu->Bridge.QueuedBytes(0) == 1; }));
    cpu->Reset();
    EXPECT_EQ(Register(SciSsr(0)), 0x84);
    WriteRegister(SciSsr(0), 0x84); // RDRF already clear: the waiting byte comes in
    Checkpoint();
    EXPECT_EQ(Register(SciRdr(0)), 2);
}

TEST_F(SciTest, UnbridgedChannelSendsIntoNothingAndReceivesNothing) {
    WriteRegister(SciScr(0), 0xC0);
    WriteRegister(SciTdr(0), 'x');
    WriteRegister(SciSsr(0), 0x04);
    EXPECT_EQ(Register(SciSsr(0)), 0x84);
    EXPECT_TRUE(Pending(SciTxiVector(0)));
    EXPECT_FALSE(Pending(SciRxiVector(0)));
}

} // namespace
