// The line trace of the machine: pin edges at the state count where the instruction that
// changed them ends, and serial frames bit by bit on the SCI pins, in both behaviours.

#include "edge_log.h"

#include "core/h83048f.h"
#include "loader/srecord_loader.h"
#include "peripherals/ports.h"
#include "peripherals/sci.h"
#include "trace/edge_recording.h"
#include "trace/pins.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const std::string kPinPattern = std::string(FIRMWARE_DIR) + "/pin_pattern/pin_pattern.mot";
const int kP50 = *PinNumber("P50");
const int kP91 = *PinNumber("P91");
constexpr uint32_t kBit19200 = 832; // 32 x (25 + 1) states at BRR 25

std::unique_ptr<H83048F> Machine(bool chipExact, const std::string& rom = "") {
    auto cpu = std::make_unique<H83048F>(16.0);
    if (!rom.empty()) {
        EXPECT_TRUE(LoadRomFile(rom.c_str(), cpu->GetMemoryImage())) << rom;
    }
    cpu->MaximumSpeed = true;
    cpu->ChipExactRequested = chipExact;
    cpu->Reset();
    return cpu;
}

class LineTraceBehaviours : public ::testing::TestWithParam<bool> {};

// The edges of port 5 recorded in 20 ms slices lie exactly where stepping instruction by
// instruction sees the port change: at the end of the instruction that wrote it.
TEST_P(LineTraceBehaviours, PortEdgesLieAtTheStateWhereTheWritingInstructionEnds) {
    auto traced = Machine(GetParam(), kPinPattern);
    EdgeLog log;
    traced->Trace.Attach(*traced, &log);
    for (int i = 0; i < 3; ++i)
        traced->RunSlice(20, false);
    log.Flush();

    auto stepped = Machine(GetParam(), kPinPattern);
    std::vector<LoggedEdge> expected;
    uint8_t levels = stepped->Trace.PortLevels(*stepped, kPort5);
    while (stepped->StateCount < 200000 && !stepped->SleepExecuted &&
           stepped->IdleState == H83048F::Idle::None) {
        stepped->Step();
        const uint8_t now = stepped->Trace.PortLevels(*stepped, kPort5);
        for (int bit = 0; bit < 4; ++bit)
            if ((now ^ levels) >> bit & 1)
                expected.push_back({stepped->StateCount, kP50 + bit, bool(now >> bit & 1)});
        levels = now;
    }

    std::vector<LoggedEdge> recorded;
    for (const LoggedEdge& e : log.edges)
        if (e.pin >= kP50 && e.pin < kP50 + 4 && e.state > 0) recorded.push_back(e);
    ASSERT_GT(expected.size(), 30u); // the count 0..15 and the final clear
    EXPECT_EQ(recorded, expected);
}

// "OK\r\n" leaves SCI1 as four frames of 832 states per bit, one after the other: instantly
// sent bytes in the standard behaviour wait for the line, the chip sends them at its pace.
TEST_P(LineTraceBehaviours, SerialBytesAppearAsBackToBackFramesOnTxD) {
    auto cpu = Machine(GetParam(), kPinPattern);
    EdgeLog log;
    cpu->Trace.Attach(*cpu, &log);
    for (int i = 0; i < 5; ++i)
        cpu->RunSlice(20, false);
    log.Flush();

    EXPECT_EQ(log.DecodeUart(kP91, kBit19200), "OK\r\n");
    ASSERT_EQ(log.frames.size(), 4u);
    for (size_t i = 1; i < log.frames.size(); ++i)
        EXPECT_GE(log.frames[i].start, log.frames[i - 1].End()) << i;
    // The firmware hands over each byte as soon as TDRE is set again: no gap in either
    // behaviour once the line is busy.
    EXPECT_EQ(log.frames[3].start, log.frames[0].start + 3 * 10 * kBit19200);
    EXPECT_EQ(log.LevelAt(kP91, log.frames[3].End()), 1);
}

// Every frame format the SCI's SMR chooses, sent by register writes: the bits on TxD1 from
// the start bit's edge, sampled in their middles, and the line idle high after the frame.
TEST_P(LineTraceBehaviours, FramesFollowSmrFormat) {
    struct Case {
        const char* name;
        uint8_t smr, brr, data;
        const char* bits; // start, data LSB first, parity, stop
    };
    const Case cases[] = {
        {"8N1", 0x00, 25, 0x41,
         "0"
         "10000010"
         "1"},
        {"7N1", 0x40, 25, 0x41,
         "0"
         "1000001"
         "1"},
        {"8E1", 0x20, 25, 0x41,
         "0"
         "10000010"
         "0"
         "1"},
        {"8O1", 0x30, 25, 0x41,
         "0"
         "10000010"
         "1"
         "1"},
        {"7E2", 0x68, 25, 0x43,
         "0"
         "1100001"
         "1"
         "11"},
        {"7O1", 0x70, 25, 0x03,
         "0"
         "1100000"
         "1"
         "1"},
        {"8N2", 0x08, 25, 0xFF,
         "0"
         "11111111"
         "11"},
        {"8N1 phi/4", 0x01, 12, 0x0F,
         "0"
         "11110000"
         "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cpu = Machine(GetParam());
        EdgeLog log;
        cpu->Trace.Attach(*cpu, &log);
        cpu->Write8(cpu->IoAddress(SciSmr(1)), c.smr);
        cpu->Write8(cpu->IoAddress(SciBrr(1)), c.brr);
        cpu->Write8(cpu->IoAddress(SciScr(1)), 0x30); // TE, RE
        cpu->Write8(cpu->IoAddress(SciTdr(1)), c.data);
        // Read first, as a program does: the chip clears TDRE only after it was read as 1.
        const uint32_t ssr = cpu->IoAddress(SciSsr(1));
        cpu->Write8(ssr, uint8_t(cpu->Read8(ssr) & ~SsrTdre));
        cpu->RunSlice(5, false);
        log.Flush();

        const uint32_t bit = (32u << 2 * (c.smr & 3)) * (c.brr + 1u);
        const std::vector<LoggedEdge> edges = log.Of(kP91);
        ASSERT_GE(edges.size(), 2u);
        EXPECT_EQ(edges[0].level, true); // idle while the transmitter is on
        const uint64_t start = edges[1].state;
        std::string bits;
        for (size_t i = 0; i < std::strlen(c.bits); ++i)
            bits += char('0' + log.LevelAt(kP91, start + i * bit + bit / 2));
        EXPECT_EQ(bits, c.bits);
        // The last change: into the run of ones that ends the frame.
        size_t lastChange = std::strlen(c.bits) - 1;
        while (c.bits[lastChange - 1] == '1')
            --lastChange;
        EXPECT_EQ(log.edges.back().state, start + lastChange * bit);
        ASSERT_EQ(log.frames.size(), 1u);
        EXPECT_EQ(log.frames[0].End(), start + std::strlen(c.bits) * bit);
    }
}

INSTANTIATE_TEST_SUITE_P(, LineTraceBehaviours, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ChipExact" : "Standard"; });

TEST(LineTrace, InputPinsShowTheBoardsSwitchesAndIdleHigh) {
    auto cpu = Machine(false);
    EdgeLog log;
    MergePortInputs(*cpu, kPort4, 0xEF); // as the board does when switch 1 is pressed
    cpu->Trace.DriveInputs(kPort4, 0x10, 0x00);
    cpu->Trace.Attach(*cpu, &log);
    EXPECT_EQ(log.Level(*PinNumber("P44")), 0);
    EXPECT_EQ(log.Level(*PinNumber("P45")), 1);
    EXPECT_EQ(log.Level(*PinNumber("P70")), 1); // nothing drives it: pulled high
    EXPECT_EQ(log.Level(*PinNumber("PB7")), 1);
    EXPECT_EQ(log.edges.size(), size_t(kPinCount));
}

TEST(LineTrace, DetachedTraceRecordsNothing) {
    auto cpu = Machine(false, kPinPattern);
    cpu->RunSlice(20, false);
    EXPECT_FALSE(cpu->Trace.Pending());
    EXPECT_EQ(cpu->Trace.Now(), cpu->StateCount);
}

TEST(PinNames, ListsOfPinsAndPorts) {
    std::string error;
    EXPECT_EQ(PinText(0), "P10");
    EXPECT_EQ(PinText(kPinCount - 1), "PB7");
    EXPECT_EQ(PinText(*PinNumber("p95")), "P95");
    EXPECT_FALSE(PinNumber("P54")); // port 5 has four pins
    EXPECT_FALSE(PinNumber("P96"));
    EXPECT_EQ(ParsePinList("P91,P5,p91", error),
              (std::vector<int>{*PinNumber("P50"), *PinNumber("P51"), *PinNumber("P52"),
                                *PinNumber("P53"), kP91}));
    EXPECT_EQ(ParsePinList("all", error)->size(), size_t(kPinCount));
    for (const char* bad : {"", "P9,", "PC0", "P1x"}) {
        EXPECT_FALSE(ParsePinList(bad, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

} // namespace

namespace {

// A logic analyser's recording keeps the newest edges up to its limit and counts the rest.
TEST(EdgeRecording, KeepsTheNewestEdgesWithinItsLimitAndExportsThem) {
    auto cpu = Machine(false, kPinPattern);
    EdgeLog all;
    EdgeRecording recording({kP50, kP91}, 20);
    struct Both final : TraceSink {
        EdgeLog& a;
        EdgeRecording& b;
        Both(EdgeLog& a, EdgeRecording& b) : a(a), b(b) {}
        void PinChanged(uint64_t s, int p, bool l) override {
            a.PinChanged(s, p, l);
            b.PinChanged(s, p, l);
        }
        void FrameOnLine(const SerialFrame& f) override {
            a.FrameOnLine(f);
            b.FrameOnLine(f);
        }
    } both(all, recording);
    cpu->Trace.Attach(*cpu, &both);
    for (int i = 0; i < 3; ++i)
        cpu->RunSlice(20, false);
    all.Flush();
    recording.Flush();

    std::vector<LoggedEdge> expected;
    for (const LoggedEdge& e : all.edges)
        if (e.pin == kP50 || e.pin == kP91) expected.push_back(e);
    ASSERT_GT(expected.size(), 20u);
    ASSERT_EQ(recording.Changes().size(), 20u);
    EXPECT_EQ(recording.Dropped(), expected.size() - 20);
    for (size_t i = 0; i < 20; ++i) {
        const LoggedEdge& e = expected[expected.size() - 20 + i];
        const EdgeRecording::Change& c = recording.Changes()[i];
        EXPECT_EQ((LoggedEdge{c.state, c.pin, c.level}), e) << i;
    }
    ASSERT_EQ(recording.Frames().size(), 4u); // "OK\r\n", for the decoded row
    EXPECT_EQ(recording.Frames()[0].data, 'O');

    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    recording.WriteVcd(out, 16.0, cpu->Trace.Now());
    std::fclose(out);
    const std::string vcd(text, size);
    std::free(text);
    EXPECT_NE(vcd.find("$var wire 1 ! P50 $end"), std::string::npos);
    EXPECT_NE(vcd.find("$var wire 1 \" P91 $end"), std::string::npos);
    EXPECT_NE(vcd.find("#" + std::to_string(recording.Changes().back().state * 625) + "\n"),
              std::string::npos);
}

} // namespace
