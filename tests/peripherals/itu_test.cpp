// Integrated timer unit: derivation, counting, compare matches with their arming, clearing,
// overflow, the status-register reaction and the interrupt vectors, driven through the bus
// writes that the emulated program makes.

#include "core/h83048f.h"
#include "peripherals/chip_timing.h"
#include "peripherals/itu.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ItuTest : public ::testing::Test {
  protected:
    void SetUp() override { cpu.Reset(); }

    uint8_t Low(int ch, uint8_t offset) { return uint8_t(kItuChannelBase[ch] + offset); }
    void Write8(uint8_t low, uint8_t v) { cpu.Write8(cpu.IoAddress(low), v); }
    void Write16(uint8_t low, uint16_t v) { cpu.Write16(cpu.IoAddress(low), v); }
    uint8_t Tsr(int ch) { return cpu.IoByte(Low(ch, kItuTsr)); }
    uint16_t Tcnt(int ch) { return cpu.IoWord(Low(ch, kItuTcnt)); }

    // Programs a channel the way firmware does and starts it.
    void Configure(int ch, uint8_t tcr, uint8_t tier, uint16_t gra, uint16_t grb = 0xFFFF) {
        Write16(Low(ch, kItuGra), gra);
        Write16(Low(ch, kItuGrb), grb);
        Write8(Low(ch, kItuTier), tier);
        Write8(Low(ch, kItuTcr), tcr);
        Write8(kItuTstr, uint8_t(cpu.IoByte(kItuTstr) | 1 << ch));
    }

    // The emulated program clears the flags it has seen.
    void ClearFlags(int ch, uint8_t flags) { Write8(Low(ch, kItuTsr), uint8_t(Tsr(ch) & ~flags)); }

    // Pending vectors in the order they were requested; the queue is left empty.
    std::vector<int> TakeRequests() {
        std::vector<int> out;
        while (!cpu.Interrupts.Empty()) {
            out.push_back(cpu.Interrupts.Head());
            cpu.Interrupts.PopHead();
        }
        return out;
    }

    H83048F cpu{16.0};
};

using Vectors = std::vector<int>;

// --- Derivation ---

struct DerivationCase {
    uint8_t tcr;
    bool counting;
    uint32_t prescale;
    bool clearOnA, clearOnB;
};

class ItuDerivation : public ItuTest, public ::testing::WithParamInterface<DerivationCase> {};

TEST_P(ItuDerivation, TcrSelectsClockAndClearing) {
    const DerivationCase& c = GetParam();
    Configure(2, c.tcr, 0xFE, 1000, 3000);
    const ItuChannelState& ch = cpu.Modules.itu[2];
    EXPECT_EQ(ch.counting, c.counting);
    EXPECT_EQ(ch.prescale, c.prescale);
    EXPECT_EQ(ch.compareA, 1000 * c.prescale);
    EXPECT_EQ(ch.compareB, 3000 * c.prescale);
    EXPECT_EQ(ch.clearOnA, c.clearOnA);
    EXPECT_EQ(ch.clearOnB, c.clearOnB);
    // TIER H'FE: IMIEB and OVIE set, IMIEA clear.
    EXPECT_FALSE(ch.irqA);
    EXPECT_TRUE(ch.irqB);
    EXPECT_TRUE(ch.irqOverflow);
}

INSTANTIATE_TEST_SUITE_P(
    Tcr, ItuDerivation,
    ::testing::Values(DerivationCase{0x00, true, 1, false, false},    // phi, free running
                      DerivationCase{0xA1, true, 2, true, false},     // phi/2, clear on A
                      DerivationCase{0xC2, true, 4, false, true},     // phi/4, clear on B
                      DerivationCase{0xE3, true, 8, false, false},    // CCLR 11: no clearing
                      DerivationCase{0x24, false, 1, true, false},    // external clock A
                      DerivationCase{0x07, false, 1, false, false})); // external clock D

TEST_F(ItuTest, NothingDerivedAfterResetUntilARegisterChanges) {
    // Registers written with the values they already hold derive nothing.
    Write8(Low(0, kItuTcr), 0x80);
    Write8(Low(0, kItuTior), 0x88);
    Write8(Low(0, kItuTier), 0xF8);
    Write16(Low(0, kItuGra), 0xFFFF);
    Write16(Low(0, kItuGrb), 0xFFFF);
    Write8(kItuTstr, 0xE1);
    AdvanceItu(cpu, 100000);
    const ItuChannelState& ch = cpu.Modules.itu[0];
    EXPECT_FALSE(ch.counting);
    EXPECT_EQ(ch.prescale, 0u);
    EXPECT_EQ(ch.compareA, 0xFFFFFFFFu);
    EXPECT_EQ(Tcnt(0), 0);
    EXPECT_EQ(Tsr(0), 0xF8);

    // A changed TIOR derives from the registers as they are: phi, counting.
    Write8(Low(0, kItuTior), 0x89);
    EXPECT_TRUE(ch.counting);
    EXPECT_EQ(ch.prescale, 1u);
    AdvanceItu(cpu, 300);
    EXPECT_EQ(Tcnt(0), 300);
}

TEST_F(ItuTest, UnchangedGeneralRegisterDerivesNothing) {
    Configure(2, 0x23, 0xF9, 500);
    cpu.Modules.itu[2].compareA = 12345; // marks the derived state
    Write16(Low(2, kItuGra), 500);
    EXPECT_EQ(cpu.Modules.itu[2].compareA, 12345u);
    Write16(Low(2, kItuGra), 501);
    EXPECT_EQ(cpu.Modules.itu[2].compareA, 501u * 8);
}

TEST_F(ItuTest, NewPrescalerRescalesComparesButKeepsCountedStates) {
    Configure(1, 0x00, 0xF8, 1000);
    AdvanceItu(cpu, 600);
    Write8(Low(1, kItuTcr), 0x01); // phi/2
    EXPECT_EQ(cpu.Modules.itu[1].count, 600u);
    EXPECT_EQ(cpu.Modules.itu[1].compareA, 2000u);
    AdvanceItu(cpu, 200);
    EXPECT_EQ(Tcnt(1), 400); // 800 states / 2
    EXPECT_EQ(Tsr(1) & kItuImfA, 0);
}

// --- Counting, compare match, clearing, overflow ---

TEST_F(ItuTest, CompareClearOnAPeriodicInterrupt) {
    // phi/8, clear on GRA = 999: compareA = 7992 states, 999 counts per period.
    Configure(0, 0xA3, 0xF9, 999);
    EXPECT_EQ(cpu.Modules.itu[0].compareA, 7992u);
    AdvanceItu(cpu, 7991);
    EXPECT_EQ(Tcnt(0), 998);
    EXPECT_EQ(TakeRequests(), Vectors{});
    // 8000: the counter restarts at the 8 states past the match, so the period holds.
    AdvanceItu(cpu, 9);
    EXPECT_EQ(Tcnt(0), 1);
    EXPECT_EQ(cpu.Modules.itu[0].count, 8u);
    EXPECT_EQ(Tsr(0), 0xF9);
    EXPECT_EQ(TakeRequests(), Vectors{24});

    // IMFA still set: the next match sets nothing new and requests nothing.
    AdvanceItu(cpu, 8000);
    EXPECT_EQ(cpu.Modules.itu[0].count, 16u);
    EXPECT_EQ(TakeRequests(), Vectors{});

    // Once the program clears IMFA the next match requests again.
    ClearFlags(0, kItuImfA);
    EXPECT_EQ(TakeRequests(), Vectors{});
    AdvanceItu(cpu, 8000);
    EXPECT_EQ(TakeRequests(), Vectors{24});
}

// A period shorter than an advance: one match per advance, and the counter keeps its phase
// (the matches in between are lost) instead of growing without bound.
TEST_F(ItuTest, PeriodShorterThanAnAdvanceMatchesOncePerAdvance) {
    Configure(0, 0xA0, 0xF9, 300); // phi, clear on GRA = 300
    for (int advance = 1; advance <= 5; ++advance) {
        AdvanceItu(cpu, 1000);
        EXPECT_EQ(cpu.Modules.itu[0].count, uint32_t(1000 * advance % 300)) << advance;
        EXPECT_EQ(TakeRequests(), Vectors{24}) << advance;
        ClearFlags(0, kItuImfA);
    }
}

TEST_F(ItuTest, FreeRunningOverflowNeverShowsFFFF) {
    Configure(1, 0x00, 0xFC, 0xFFFF); // phi, OVIE only
    AdvanceItu(cpu, 65534);
    EXPECT_EQ(Tcnt(1), 0xFFFE);
    EXPECT_EQ(Tsr(1), 0xF8);
    AdvanceItu(cpu, 1);
    EXPECT_EQ(Tcnt(1), 0x0000);
    // GRA and GRB = H'FFFF are reached by the same advance: IMFA and IMFB come with OVF.
    EXPECT_EQ(Tsr(1), 0xF8 | kItuOvf | kItuImfA | kItuImfB);
    EXPECT_EQ(TakeRequests(), Vectors{30});
}

TEST_F(ItuTest, FreeRunningCompareFiresOncePerCounterCycle) {
    // phi/4, no clearing: compare A at 100 counts fires, then stays disarmed until the counter
    // wraps through overflow, which arms it again.
    Configure(3, 0x02, 0xFB, 100, 200);
    AdvanceItu(cpu, 1000);
    EXPECT_EQ(TakeRequests(), (Vectors{36, 37}));
    ClearFlags(3, kItuImfA | kItuImfB);
    AdvanceItu(cpu, 1000);
    EXPECT_EQ(Tsr(3) & (kItuImfA | kItuImfB), 0);
    EXPECT_EQ(Tcnt(3), 500);

    AdvanceItu(cpu, 0xFFFF * 4 - 2000); // reaches the overflow exactly
    EXPECT_EQ(Tsr(3), 0xF8 | kItuOvf);
    EXPECT_EQ(Tcnt(3), 0);
    EXPECT_EQ(TakeRequests(), Vectors{}); // OVIE clear
    AdvanceItu(cpu, 400);
    EXPECT_EQ(TakeRequests(), Vectors{36});
}

TEST_F(ItuTest, ClearOnBRearmsBothMatches) {
    // phi/2, clear on GRB = 300 with GRA = 100: both flags rise in every period.
    Configure(4, 0xC1, 0xFB, 100, 300);
    for (int period = 0; period < 3; ++period) {
        AdvanceItu(cpu, 250);
        EXPECT_EQ(Tcnt(4), 125);
        EXPECT_EQ(TakeRequests(), Vectors{40});
        AdvanceItu(cpu, 350);
        EXPECT_EQ(Tcnt(4), 0);
        EXPECT_EQ(TakeRequests(), Vectors{41});
        ClearFlags(4, kItuImfA | kItuImfB);
    }
}

TEST_F(ItuTest, OneMatchPerAdvanceWhenThePeriodIsShorterThanTheBatch) {
    Configure(0, 0x20, 0xF9, 100); // phi, clear on A every 100 states
    AdvanceItu(cpu, 1000);
    EXPECT_EQ(Tcnt(0), 0);
    EXPECT_EQ(TakeRequests(), Vectors{24});
    EXPECT_EQ(Tsr(0), 0xF9);
}

TEST_F(ItuTest, CounterWriteSetsCountInStatesAndKeepsArming) {
    Configure(0, 0x02, 0xF8, 0x2000); // phi/4
    Write16(Low(0, kItuTcnt), 0x1000);
    EXPECT_EQ(cpu.Modules.itu[0].count, 16384u);
    AdvanceItu(cpu, 1001);
    EXPECT_EQ(Tcnt(0), (16384 + 1001) / 4);

    // A counter set past a compare value that has not fired yet matches at the next advance.
    Write16(Low(0, kItuTcnt), 0x3000);
    AdvanceItu(cpu, 4);
    EXPECT_EQ(Tsr(0) & kItuImfA, kItuImfA);
}

TEST_F(ItuTest, CounterWriteBeforeDerivationCountsNothing) {
    Write16(Low(0, kItuTcnt), 0x1234);
    EXPECT_EQ(cpu.Modules.itu[0].count, 0u);
    EXPECT_EQ(Tcnt(0), 0x1234); // the bus stores what was written
}

TEST_F(ItuTest, ExternalClockStopsCountingAndKeepsTheCounter) {
    Configure(3, 0x00, 0xF8, 0xFFFF);
    AdvanceItu(cpu, 777);
    Write8(Low(3, kItuTcr), 0x04);
    AdvanceItu(cpu, 5000);
    EXPECT_EQ(Tcnt(3), 777);
    EXPECT_EQ(cpu.IoByte(kItuTstr) & 0x08, 0x08);
}

TEST_F(ItuTest, OnlyStartedChannelsCount) {
    Configure(0, 0x00, 0xF8, 0xFFFF);
    Configure(2, 0x00, 0xF8, 0xFFFF);
    Write8(kItuTstr, 0xE4); // channel 2 only
    AdvanceItu(cpu, 1234);
    EXPECT_EQ(Tcnt(0), 0);
    EXPECT_EQ(Tcnt(2), 1234);
}

TEST_F(ItuTest, ModuleStopFreezesCountingAndStatusRequests) {
    Configure(0, 0x20, 0xFF, 10);
    Write8(kMstcr, 0x60);
    AdvanceItu(cpu, 5000);
    EXPECT_EQ(Tcnt(0), 0);
    EXPECT_EQ(Tsr(0), 0xF8);
    Write8(Low(0, kItuTsr), 0xFF);
    EXPECT_EQ(Tsr(0), 0xFF); // stored as written
    EXPECT_EQ(TakeRequests(), Vectors{});
}

TEST_F(ItuTest, LateSliceLargerThanA32BitSumStillOverflows) {
    Configure(1, 0x03, 0xFC, 0xFFFF); // phi/8, OVIE
    AdvanceItu(cpu, 100);
    AdvanceItu(cpu, 0xFFFFFFFFu);
    // The counter keeps its phase: it restarts at the states past the last overflow.
    EXPECT_EQ(Tcnt(1), (100 + uint64_t(0xFFFFFFFFu)) % (8 * 0xFFFF) / 8);
    EXPECT_EQ(Tsr(1) & kItuOvf, kItuOvf);
    EXPECT_EQ(TakeRequests(), Vectors{30});
}

// --- Status register reaction and vectors ---

struct StatusCase {
    int channel;
    uint8_t flag;
    int vector;
};

class ItuStatusVectors : public ItuTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(ItuStatusVectors, RisingEnabledFlagRequestsItsVector) {
    const StatusCase& c = GetParam();
    Configure(c.channel, 0x00, 0xFF, 0xFFFF);
    Write8(kItuTstr, 0xE0); // stopped: only the program's writes set flags

    // Writing 1 to a clear, enabled flag requests the interrupt, once.
    Write8(Low(c.channel, kItuTsr), uint8_t(0xF8 | c.flag));
    EXPECT_EQ(TakeRequests(), Vectors{c.vector});
    Write8(Low(c.channel, kItuTsr), uint8_t(0xF8 | c.flag));
    EXPECT_EQ(TakeRequests(), Vectors{});

    // With the enable cleared, a rising flag requests nothing.
    Write8(Low(c.channel, kItuTsr), 0xF8);
    Write8(Low(c.channel, kItuTier), uint8_t(0xFF & ~c.flag));
    Write8(Low(c.channel, kItuTsr), uint8_t(0xF8 | c.flag));
    EXPECT_EQ(TakeRequests(), Vectors{});
}

std::vector<StatusCase> AllStatusCases() {
    std::vector<StatusCase> cases;
    for (int ch = 0; ch < 5; ++ch) {
        cases.push_back({ch, kItuImfA, 24 + 4 * ch});
        cases.push_back({ch, kItuImfB, 25 + 4 * ch});
        cases.push_back({ch, kItuOvf, 26 + 4 * ch});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllChannels, ItuStatusVectors, ::testing::ValuesIn(AllStatusCases()));

TEST_F(ItuTest, SeveralRisingFlagsRequestInAOrderBOverflow) {
    Configure(4, 0x00, 0xFF, 0xFFFF);
    Write8(kItuTstr, 0xE0);
    Write8(Low(4, kItuTsr), 0xFF);
    EXPECT_EQ(TakeRequests(), (Vectors{40, 41, 42}));
}

TEST_F(ItuTest, InterruptEnableIsTheCopyTakenAtDerivation) {
    Configure(4, 0x00, 0xF8, 0xFFFF);
    Write8(kItuTstr, 0xE0);
    // TIER changed in the image without a bus write (as a debugger would) is not seen.
    cpu.IoByte(Low(4, kItuTier)) = 0xF9;
    Write8(Low(4, kItuTsr), 0xF9);
    EXPECT_EQ(TakeRequests(), Vectors{});
    // Written through the bus with a new value, it is derived and takes effect.
    Write8(Low(4, kItuTsr), 0xF8);
    Write8(Low(4, kItuTier), 0xFD);
    Write8(Low(4, kItuTsr), 0xF9);
    EXPECT_EQ(TakeRequests(), Vectors{40});
}

// --- Reset ---

TEST_F(ItuTest, ResetClearsDerivedStateAndRearmsMatches) {
    // Free-running channel whose compare A fired and whose counter has not cleared since.
    Configure(0, 0x00, 0xF9, 100);
    AdvanceItu(cpu, 500);
    ASSERT_FALSE(cpu.Modules.itu[0].armedA);
    cpu.Reset();

    const ItuChannelState& ch = cpu.Modules.itu[0];
    EXPECT_FALSE(ch.counting);
    EXPECT_EQ(ch.prescale, 0u);
    EXPECT_EQ(ch.count, 0u);
    EXPECT_EQ(ch.compareA, 0xFFFFFFFFu);
    EXPECT_FALSE(ch.irqA);

    // As on the chip, the restarted program sees its first compare match at once.
    Configure(0, 0x00, 0xF9, 100);
    AdvanceItu(cpu, 500);
    EXPECT_EQ(TakeRequests(), Vectors{24});
}

} // namespace

namespace {

// The chip's TSR: a flag raised by a compare match is cleared by writing 0 only after the
// program has read it as 1, and a 1 written to a clear flag does not raise it.
TEST(ItuChipStatus, FlagClearsOnlyAfterItWasReadAsOne) {
    H83048F cpu{16.0};
    cpu.ChipExactRequested = true;
    cpu.Reset();
    const uint32_t tsr = cpu.IoAddress(kItuChannelBase[0] + kItuTsr);
    cpu.Write16(cpu.IoAddress(kItuChannelBase[0] + kItuGra), 99);
    cpu.Write8(cpu.IoAddress(kItuChannelBase[0] + kItuTcr), 0xA0); // phi, clear on GRA
    cpu.Write8(cpu.IoAddress(kItuTstr), 0xE1);
    AdvanceChipTimers(cpu, 100);
    ASSERT_EQ(cpu.Peek8(tsr) & kItuImfA, kItuImfA);

    cpu.Write8(tsr, 0xF8); // not read yet: IMFA stays
    EXPECT_EQ(cpu.Peek8(tsr) & kItuImfA, kItuImfA);
    cpu.Write8(tsr, uint8_t(cpu.Read8(tsr) & ~kItuImfA));
    EXPECT_EQ(cpu.Peek8(tsr) & kItuImfA, 0);
    cpu.Write8(tsr, 0xFF); // a 1 raises nothing
    EXPECT_EQ(cpu.Peek8(tsr) & (kItuImfA | kItuImfB | kItuOvf), 0);

    // Raised again: the read before the first rise no longer counts.
    AdvanceChipTimers(cpu, 100);
    cpu.Write8(tsr, 0xF8);
    EXPECT_EQ(cpu.Peek8(tsr) & kItuImfA, kItuImfA);
}

} // namespace
