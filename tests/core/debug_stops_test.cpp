// Breakpoints and the debugger's run targets in the run loop: a slice stops before the
// instruction the MPU arrives at, reports why, and the next slice runs on past it; interrupts,
// timers and the stack level play their parts as in an unwatched slice.

#include "tests/core/core_fixture.h"

namespace coretest {
namespace {

TEST(BreakpointSetTest, AddRemoveToggleAndClear) {
    BreakpointSet set;
    EXPECT_TRUE(set.Empty());
    EXPECT_TRUE(set.Add(0x1000));
    EXPECT_FALSE(set.Add(0x1000));
    // Removing one of two breakpoints must keep the other.
    EXPECT_TRUE(set.Add(0x3000));
    EXPECT_TRUE(set.Add(0x0100));
    EXPECT_EQ(set.Addresses(), (std::vector<uint32_t>{0x0100, 0x1000, 0x3000}));
    EXPECT_TRUE(set.Remove(0x1000));
    EXPECT_FALSE(set.Remove(0x1000));
    EXPECT_FALSE(set.Contains(0x1000));
    EXPECT_TRUE(set.Contains(0x3000));
    EXPECT_FALSE(set.Contains(0x3002));
    EXPECT_FALSE(set.Toggle(0x0100));
    EXPECT_TRUE(set.Toggle(0x0102));
    EXPECT_EQ(set.Addresses(), (std::vector<uint32_t>{0x0102, 0x3000}));
    set.Clear();
    EXPECT_TRUE(set.Empty());
    EXPECT_FALSE(set.Contains(0x3000));
}

// The gap a watched slice runs in without looking: every address in it is no breakpoint, and
// it reaches up to the breakpoints on either side.
TEST(BreakpointSetTest, GapAroundAnAddressEndsAtTheBreakpointsBesideIt) {
    BreakpointSet set;
    set.Add(0x1000);
    set.Add(0x2000);
    const struct {
        uint32_t address, start, size;
    } cases[] = {
        {0x0000, 0x0000, 0x1000},       // below the first
        {0x0FFE, 0x0000, 0x1000},       //
        {0x1000, 0x1001, 0x0FFF},       // at a breakpoint: the gap starts after it
        {0x1002, 0x1001, 0x0FFF},       // between two
        {0x2000, 0x2001, 0xFFFFDFFF},   // at the last one
        {0xFFFFFE, 0x2001, 0xFFFFDFFF}, // above the last
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Hex(c.address));
        const BreakpointSet::Gap gap = set.GapAround(c.address);
        EXPECT_EQ(Hex(gap.start), Hex(c.start));
        EXPECT_EQ(Hex(gap.size), Hex(c.size));
        EXPECT_EQ(gap.Holds(c.address), c.address != 0x1000 && c.address != 0x2000);
        EXPECT_FALSE(gap.Holds(0x1000));
        EXPECT_FALSE(gap.Holds(0x2000));
    }
    EXPECT_TRUE(BreakpointSet().GapAround(0x1234).Holds(0xFFFFFF)) << "no breakpoint: one gap";
}

// INC.L #1,ER0 at kCode; BRA -4 at kCode + 2: ER0 counts the loops.
class DebugStopsTest : public CoreFixture {
  protected:
    DebugStopsTest() {
        Poke(kCode, {0x0B, 0x70, 0x40, 0xFC});
        cpu->PC = kCode;
        cpu->ER[7] = kStackTop;
        cpu->MaximumSpeed = true;
    }
};

TEST_F(DebugStopsTest, BreakpointStopsBeforeTheInstructionAndTheNextSliceRunsPastIt) {
    StartStateCounter();
    cpu->Debug.breakpoints.Add(kCode + 2);
    for (uint32_t loop = 1; loop <= 3; ++loop) {
        SCOPED_TRACE(loop);
        cpu->RunSlice(20, false);
        EXPECT_EQ(cpu->LastStop, StopReason::Breakpoint);
        EXPECT_EQ(Hex(cpu->PC), Hex(kCode + 2));
        EXPECT_EQ(cpu->ER[0], loop) << "the BRA at the breakpoint has not run";
    }
    EXPECT_EQ(StatesCounted(), 1u + 3u + 3u) << "the timers get every executed state";
    EXPECT_EQ(cpu->InstructionCount, 5u);

    cpu->Debug.breakpoints.Clear();
    cpu->RunSlice(20, false);
    EXPECT_EQ(cpu->LastStop, StopReason::None);
    EXPECT_GT(cpu->ER[0], 100000u);
}

TEST_F(DebugStopsTest, AStepOntoABreakpointDoesNotStopTheNextSliceThere) {
    cpu->Debug.breakpoints.Add(kCode + 2);
    cpu->Step();
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode + 2));
    cpu->RunSlice(20, false);
    EXPECT_EQ(cpu->LastStop, StopReason::Breakpoint);
    EXPECT_EQ(cpu->ER[0], 2u);
}

TEST_F(DebugStopsTest, BreakpointAtAnInterruptHandlerStopsOnItsFirstInstruction) {
    const uint32_t handler = 0x2000;
    Poke(handler, {0x00, 0x00, 0x56, 0x70}); // NOP; RTE
    SetVector(24, handler);
    cpu->Debug.breakpoints.Add(handler);
    cpu->RequestInterrupt(24);
    cpu->RunSlice(20, false);
    EXPECT_EQ(cpu->LastStop, StopReason::Breakpoint);
    EXPECT_EQ(Hex(cpu->PC), Hex(handler));
    EXPECT_EQ(cpu->ER[0], 1u) << "one instruction, then the acceptance";
    EXPECT_EQ(cpu->GetRunState(), HandlingException);
    EXPECT_EQ(Hex(cpu->ER[7]), Hex(kStackTop - 4));

    cpu->RunSlice(20, false); // the handler returns; the loop runs on
    EXPECT_EQ(cpu->LastStop, StopReason::None);
    EXPECT_EQ(cpu->GetRunState(), Running);
    EXPECT_EQ(Hex(cpu->ER[7]), Hex(kStackTop));
}

TEST_F(DebugStopsTest, TargetNeedsItsStackLevel) {
    const struct {
        uint32_t stackAtLeast;
        bool stops;
    } cases[] = {{0, true}, {kStackTop, true}, {kStackTop + 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stackAtLeast);
        cpu->PC = kCode;
        cpu->ER[0] = 0;
        cpu->Debug.target = RunTarget{kCode + 2, c.stackAtLeast};
        cpu->RunSlice(20, false);
        EXPECT_EQ(cpu->LastStop, c.stops ? StopReason::Target : StopReason::None);
        EXPECT_EQ(cpu->ER[0] == 1u, c.stops);
        cpu->Debug.ClearOneOffs();
    }
}

TEST_F(DebugStopsTest, AnyStopEndsTheTargetButKeepsTheBreakpoints) {
    cpu->Debug.breakpoints.Add(kCode + 2);
    cpu->Debug.target = RunTarget{0x5000};
    cpu->RunSlice(20, false);
    EXPECT_EQ(cpu->LastStop, StopReason::Breakpoint);
    EXPECT_FALSE(cpu->Debug.target);
    EXPECT_TRUE(cpu->Debug.breakpoints.Contains(kCode + 2));

    cpu->Debug.target = RunTarget{0x5000};
    cpu->Debug.returnAbove = kStackTop;
    cpu->Reset();
    EXPECT_FALSE(cpu->Debug.target);
    EXPECT_FALSE(cpu->Debug.returnAbove);
    EXPECT_TRUE(cpu->Debug.breakpoints.Contains(kCode + 2));
}

TEST_F(DebugStopsTest, ReturnWatchSkipsACalleesReturnAndStopsWhereTheRoutineReturnsTo) {
    Poke(kCode, {0x55, 0x02,   // BSR .+2 (to kCode + 4)
                 0x54, 0x70,   // RTS: the current routine returns to 0x2000
                 0x54, 0x70}); // RTS: the callee returns to kCode + 2
    Poke(0x2000, {0x00, 0x00});
    cpu->ER[7] = kStackTop - 4;
    Poke32(kStackTop - 4, 0x2000);
    cpu->Debug.returnAbove = cpu->ER[7];
    cpu->RunSlice(20, false);
    EXPECT_EQ(cpu->LastStop, StopReason::Target);
    EXPECT_EQ(Hex(cpu->PC), Hex(0x2000));
    EXPECT_EQ(Hex(cpu->ER[7]), Hex(kStackTop));
    EXPECT_EQ(cpu->InstructionCount, 3u);
    EXPECT_FALSE(cpu->Debug.returnAbove);
    EXPECT_FALSE(cpu->Debug.target);
}

TEST_F(DebugStopsTest, WatchedSliceHandsTimersTheirBatchesLikeTheThreadedLoop) {
    // As in the threaded loop: the watchdog (interval mode, phi/2, overflow at 512 states) gets
    // its states once 1000 have gathered, so WOVI is accepted right after the 334th INC.
    SetVector(20, 0x2000);
    Poke(0x2000, {0x0F, 0x83, 0x40, 0xFE}); // MOV.L ER0,ER3; BRA -2
    cpu->Write8(cpu->IoAddress(0xA8), 0x38);
    cpu->Write8(cpu->IoAddress(0xA9), 0x00);
    cpu->ER[3] = 0xFFFFFFFF;
    cpu->Debug.breakpoints.Add(0x1FFFE); // never reached
    cpu->RunSlice(20, false);
    EXPECT_EQ(cpu->LastStop, StopReason::None);
    EXPECT_EQ(cpu->ER[3], 334u);
    EXPECT_EQ(cpu->GetRunState(), HandlingException);
}

// INC.L #1,ER0; SLEEP; BRA back. With stopAfterSleep the slice ends right after the SLEEP, in
// both behaviours and in both forms of the loop, and the next slice runs on.
TEST(StopAfterSleepTest, TheSliceEndsRightAfterSleep) {
    for (bool chipExact : {false, true}) {
        for (bool watched : {false, true}) {
            SCOPED_TRACE(std::string(chipExact ? "chip-exact" : "standard") +
                         (watched ? ", watched" : ", plain"));
            auto cpu = std::make_unique<H83048F>(16.0);
            const uint8_t code[] = {0x0B, 0x70, 0x01, 0x80, 0x40, 0xFA};
            std::copy(std::begin(code), std::end(code), cpu->GetMemoryImage() + kCode);
            cpu->ChipExactRequested = chipExact;
            cpu->MaximumSpeed = true;
            cpu->Reset();
            cpu->PC = kCode;
            cpu->ER[7] = kStackTop;
            if (watched) cpu->Debug.breakpoints.Add(0x2000);
            cpu->Debug.stopAfterSleep = true;
            cpu->RunSlice(20, false);
            EXPECT_EQ(cpu->LastStop, StopReason::Sleep);
            EXPECT_EQ(Hex(cpu->PC), Hex(kCode + 4));
            EXPECT_EQ(cpu->ER[0], 1u);
            EXPECT_EQ(cpu->InstructionCount, 2u);
            // INC.L and SLEEP; the chip's states come from the manual and begin with the reset
            // exception's 8.
            EXPECT_EQ(cpu->StateCount, chipExact ? 8u + 2u + 2u : 1u + 2u)
                << "no idle time skipped";
            if (chipExact) continue; // the chip's CPU now sleeps until an interrupt
            cpu->RunSlice(20, false);
            EXPECT_EQ(cpu->LastStop, StopReason::Sleep);
            EXPECT_EQ(cpu->ER[0], 2u);
            cpu->Debug.stopAfterSleep = false;
            cpu->RunSlice(20, false);
            EXPECT_EQ(cpu->LastStop, StopReason::None);
            EXPECT_GT(cpu->ER[0], 1000u);
        }
    }
}

} // namespace
} // namespace coretest
