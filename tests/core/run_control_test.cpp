// Construction, reset, the clock, and run slices: budget, real-time pacing against a replaced
// millisecond clock, lateness handed to the timers, batching of timer advances, single steps
// and the stall on an undefined instruction. The watchdog, counting at phi/4096, shows how many
// states the timers were given.

#include "tests/core/core_fixture.h"

#include <cmath>
#include <limits>

namespace coretest {
namespace {

// INC.L #1,ER0 (1 state); BRA -4 (2 states): ER0 counts the loops.
const std::vector<uint8_t> kCountingLoop = {0x0B, 0x70, 0x40, 0xFC};

TEST(CoreConstructionTest, FieldsBeforeTheFirstReset) {
    H83048F cpu(16.0);
    EXPECT_EQ(cpu.GetRunState(), Resetting);
    EXPECT_EQ(cpu.GetStandbyFlag(), 0);
    EXPECT_EQ(cpu.McuMode, 7);
    EXPECT_FALSE(cpu.MaximumSpeed);
    EXPECT_EQ(cpu.GetClock(), 16.0);
    EXPECT_EQ(cpu.GetAddressSpaceSize(), 0x100000);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(cpu.ER[n], 0u) << n;
    EXPECT_EQ(cpu.PC, 0u) << "the reset vector of a zero image";
    EXPECT_EQ(cpu.CCR, CcrI);
    EXPECT_TRUE(cpu.Interrupts.Empty());
    // The register block holds mode 7's reset values from the start.
    EXPECT_EQ(cpu.GetMemoryImage()[0x0FFFF1], 0x07) << "MDCR";
    EXPECT_EQ(cpu.GetMemoryImage()[0x0FFFF2], 0x0B) << "SYSCR";
    EXPECT_EQ(cpu.GetMemoryImage()[0x000000], 0x00);
}

TEST(CoreConstructionTest, NothingRunsBeforeTheFirstReset) {
    H83048F cpu(4.0);
    cpu.Milliseconds = [] { return 0u; };
    EXPECT_EQ(cpu.GetClock(), 4.0);
    cpu.MaximumSpeed = true;
    cpu.Step();
    cpu.RunSlice(20, false);
    EXPECT_EQ(cpu.PC, 0u);
    EXPECT_EQ(cpu.GetRunState(), Resetting);
}

class RunControlTest : public CoreFixture {
  protected:
    void LoadCountingLoop() {
        Poke(kCode, kCountingLoop);
        cpu->PC = kCode;
        cpu->ER[0] = 0;
    }
};

TEST_F(RunControlTest, ResetOnce) {
    EXPECT_EQ(cpu->GetRunState(), Running);
    EXPECT_EQ(cpu->GetClock(), 16.0);
    EXPECT_EQ(cpu->GetAddressSpaceSize(), 0x100000);
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode));
    EXPECT_TRUE(cpu->CCR & CcrI);
    EXPECT_EQ(cpu->TimeBase, now);
}

TEST_F(RunControlTest, ResetKeepsRegistersAndOtherCcrBits) {
    for (int n = 0; n < 8; ++n)
        cpu->ER[n] = 0x01010101u * uint32_t(n + 1);
    cpu->CCR = 0x05;
    cpu->RunState = HandlingException;
    cpu->Reset();
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(cpu->ER[n], 0x01010101u * uint32_t(n + 1)) << n;
    EXPECT_EQ(cpu->CCR, 0x85);
    EXPECT_EQ(cpu->GetRunState(), Running);
}

TEST_F(RunControlTest, ResetVectorIsTakenAsStored) {
    Poke32(0, 0xFF001000);
    cpu->Reset();
    EXPECT_EQ(Hex(cpu->PC), Hex(0xFF001000));
}

TEST_F(RunControlTest, ResetSetsTheTimeBaseToNow) {
    now = 777;
    cpu->Reset();
    EXPECT_EQ(cpu->TimeBase, 777u);
}

TEST_F(RunControlTest, ResetClearsModuleStateButKeepsTheImageAndCallbacks) {
    auto callback = [](uint8_t, uint8_t, uint8_t, void*) {};
    cpu->Modules.portCallbacks[4] = {callback, this};
    for (double& v : cpu->AnalogVoltages)
        v = 3.3;
    cpu->Modules.watchdog.accumulator = 99;
    cpu->Modules.watchdog.divider = 32;
    cpu->RequestInterrupt(24);
    Poke(0x012345, {0x5A});
    Poke(kData, {0xA5});
    cpu->Reset();
    for (double v : cpu->AnalogVoltages)
        EXPECT_EQ(v, 0.0);
    EXPECT_EQ(cpu->Modules.watchdog.accumulator, 0u);
    EXPECT_EQ(cpu->Modules.watchdog.divider, 0u);
    EXPECT_TRUE(cpu->Interrupts.Empty());
    EXPECT_EQ(Peek(0x012345), 0x5A);
    EXPECT_EQ(Peek(kData), 0xA5);
    EXPECT_EQ(cpu->Modules.portCallbacks[4].context, this);
}

TEST_F(RunControlTest, SetClockAcceptsOneToSixteenMegahertzOnly) {
    struct {
        double mhz;
        bool accepted;
    } const cases[] = {
        {16.5, false},
        {0.99, false},
        {18.0, false},
        {-1.0, false},
        {std::numeric_limits<double>::quiet_NaN(), false},
        {std::numeric_limits<double>::infinity(), false},
        {1.0, true},
        {16.0, true},
        {7.3728, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mhz);
        ASSERT_TRUE(cpu->SetClock(12.0));
        EXPECT_EQ(cpu->SetClock(c.mhz), c.accepted);
        EXPECT_EQ(cpu->GetClock(), c.accepted ? c.mhz : 12.0);
    }
}

// Where the counting loop stops: the first instruction after which the states reach the budget.
struct SliceCase {
    double mhz;
    uint32_t states; // executed
    uint32_t loops;  // ER0
    uint32_t pc;
};

TEST_F(RunControlTest, MaximumSpeedSliceRunsAFullBudgetWithoutPacing) {
    const SliceCase cases[] = {
        {16.0, 320001, 106667, kCode}, // budget 320 000
        {8.0, 160000, 53334, kCode + 2}, {1.0, 20001, 6667, kCode}, {2.5, 50001, 16667, kCode},
        {7.3728, 147456, 49152, kCode}, // a baud-rate crystal: no rounding of the clock
    };
    for (const SliceCase& c : cases) {
        SCOPED_TRACE(c.mhz);
        cpu->Reset();
        ASSERT_TRUE(cpu->SetClock(c.mhz));
        cpu->MaximumSpeed = true;
        StartStateCounter();
        LoadCountingLoop();
        now += 5000; // far past the time base: no lateness is handed over at maximum speed
        uint32_t timeBase = cpu->TimeBase;

        cpu->RunSlice(20, false);

        EXPECT_EQ(cpu->ER[0], c.loops);
        EXPECT_EQ(StatesCounted(), c.states);
        EXPECT_EQ(Hex(cpu->PC), Hex(c.pc));
        EXPECT_EQ(cpu->TimeBase, timeBase);
    }
}

TEST_F(RunControlTest, ZeroLengthSliceStillRunsOneInstruction) {
    StartStateCounter();
    LoadCountingLoop();
    cpu->MaximumSpeed = true;
    cpu->RunSlice(0, false);
    EXPECT_EQ(cpu->ER[0], 1u);
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode + 2));
    EXPECT_EQ(StatesCounted(), 1u) << "the rest below 1000 states is handed over at the end";
}

TEST_F(RunControlTest, PacedSlicesFollowTheClockAndHandLatenessToTheTimers) {
    StartStateCounter();
    LoadCountingLoop();

    cpu->RunSlice(20, false); // at the time base
    EXPECT_EQ(cpu->ER[0], 106667u);
    EXPECT_EQ(StatesCounted(), 320001u);
    EXPECT_EQ(cpu->TimeBase, now + 20);

    now += 5; // before the time base: skipped
    cpu->RunSlice(20, false);
    EXPECT_EQ(cpu->ER[0], 106667u);
    EXPECT_EQ(StatesCounted(), 320001u);
    EXPECT_EQ(cpu->TimeBase, now + 15);

    now += 25; // 30 ms after the first slice started: 10 ms late
    cpu->RunSlice(20, false);
    EXPECT_EQ(cpu->ER[0], 2 * 106667u) << "the CPU gets only its 20 ms";
    EXPECT_EQ(StatesCounted(), 320001u + 160000u + 320001u) << "the timers also get the 10 ms";
    EXPECT_EQ(cpu->TimeBase, now + 20);
}

TEST_F(RunControlTest, PacedSliceRunsExactlyAtTheTimeBase) {
    cpu->TimeBase = now;
    LoadCountingLoop();
    cpu->RunSlice(20, false);
    EXPECT_EQ(cpu->ER[0], 106667u);
}

TEST_F(RunControlTest, LatenessIsScaledByTheClock) {
    ASSERT_TRUE(cpu->SetClock(3.0));
    StartStateCounter();
    LoadCountingLoop();
    cpu->TimeBase = now - 7; // 7 ms late: 21 000 states
    cpu->RunSlice(20, false);
    // Budget 60 000 states (60 000 = 3 x 20 000 loops).
    EXPECT_EQ(cpu->ER[0], 20000u);
    EXPECT_EQ(StatesCounted(), 21000u + 60000u);
}

TEST_F(RunControlTest, TimersAreAdvancedInBatchesOfAtLeast1000States) {
    // The watchdog in interval mode at phi/2 overflows at 512 states and requests WOVI. Handed
    // its states once 1000 have accumulated, it overflows after the 334th INC (1000 states),
    // and the request is accepted right after that instruction.
    SetVector(20, 0x2000);
    Poke(0x2000, {0x0F, 0x83, 0x40, 0xFE});  // MOV.L ER0,ER3; BRA -2
    cpu->Write8(cpu->IoAddress(0xA8), 0x38); // TME, interval mode, CKS = 0
    cpu->Write8(cpu->IoAddress(0xA9), 0x00);
    LoadCountingLoop();
    cpu->ER[3] = 0xFFFFFFFF;
    cpu->ER[7] = kStackTop;
    cpu->MaximumSpeed = true;
    cpu->RunSlice(20, false);
    EXPECT_EQ(cpu->ER[3], 334u);
    EXPECT_EQ(cpu->GetRunState(), HandlingException);
}

TEST_F(RunControlTest, TimeBaseRestartsFromZeroWhereTheClockWouldWrap) {
    LoadCountingLoop();
    now = 0xFFFFFFF0u;
    cpu->TimeBase = now;
    cpu->RunSlice(20, false);
    EXPECT_EQ(cpu->ER[0], 106667u);
    EXPECT_EQ(cpu->TimeBase, 0u);
}

TEST_F(RunControlTest, WatchdogResetInsideASliceRestartsTheProgram) {
    // Watchdog-timer mode at phi/2: the overflow after 1000 states resets the MPU from inside
    // the slice, which holds the core lock; the program restarts at the reset vector.
    Poke32(0, 0x3000);
    Poke(0x3000, {0x0F, 0x83, 0x40, 0xFE});  // MOV.L ER0,ER3; BRA -2
    cpu->Write8(cpu->IoAddress(0xA8), 0x78); // WT/IT, TME, CKS = 0
    cpu->Write8(cpu->IoAddress(0xA9), 0x00);
    LoadCountingLoop();
    cpu->ER[3] = 0xFFFFFFFF;
    cpu->MaximumSpeed = true;
    now += 3;
    cpu->RunSlice(20, false);
    EXPECT_EQ(cpu->ER[3], 334u);
    EXPECT_EQ(Hex(cpu->PC), Hex(0x3002));
    EXPECT_EQ(cpu->GetRunState(), Running);
    EXPECT_EQ(cpu->TimeBase, now);
}

TEST_F(RunControlTest, StepRunsOneInstructionWithoutPacing) {
    StartStateCounter();
    LoadCountingLoop();
    cpu->TimeBase = now + 1000; // a paced slice would be skipped
    cpu->Step();
    EXPECT_EQ(cpu->ER[0], 1u);
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode + 2));
    EXPECT_EQ(StatesCounted(), 1u);
    cpu->Step();
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode));
    EXPECT_EQ(StatesCounted(), 3u);
    EXPECT_EQ(cpu->TimeBase, now + 1000);
}

TEST_F(RunControlTest, StepLetsAPendingInterruptBeAccepted) {
    LoadCountingLoop();
    cpu->ER[7] = kStackTop;
    SetVector(24, 0x2000);
    cpu->RequestInterrupt(24);
    cpu->Step();
    EXPECT_EQ(Hex(cpu->PC), Hex(0x2000));
    EXPECT_EQ(Hex(cpu->ER[7]), Hex(kStackTop - 4));
    EXPECT_EQ(cpu->ER[0], 1u);
}

TEST_F(RunControlTest, UndefinedInstructionStallsTheMpu) {
    StartStateCounter();
    Poke(kCode, {0x0B, 0x70, 0x6A, 0x40, 0x12, 0x34}); // INC.L #1,ER0; MOVFPE
    cpu->PC = kCode;
    cpu->ER[0] = 0;
    cpu->MaximumSpeed = true;

    cpu->RunSlice(20, false);
    EXPECT_EQ(cpu->ER[0], 1u);
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode + 2));
    EXPECT_EQ(StatesCounted(), 1u + 320000u) << "the undefined instruction costs the budget";

    cpu->RunSlice(20, false);
    EXPECT_EQ(cpu->ER[0], 1u);
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode + 2));
    EXPECT_EQ(StatesCounted(), 1u + 2 * 320000u);
}

TEST_F(RunControlTest, PacedSliceStopsAtAnUndefinedInstructionToo) {
    StartStateCounter();
    Poke(kCode, {0x6A, 0x40, 0x12, 0x34});
    cpu->PC = kCode;
    cpu->RunSlice(20, false);
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode));
    EXPECT_EQ(StatesCounted(), 320000u);
    EXPECT_EQ(cpu->TimeBase, now + 20);
}

TEST_F(RunControlTest, InterruptsAreStillAcceptedAtAnUndefinedInstruction) {
    Poke(kCode, {0x6A, 0x40, 0x12, 0x34});
    Poke(0x2000, {0x40, 0xFE});
    SetVector(24, 0x2000);
    cpu->ER[7] = kStackTop;
    cpu->PC = kCode;
    cpu->RequestInterrupt(24);
    cpu->Step();
    EXPECT_EQ(Hex(cpu->PC), Hex(0x2000));
    EXPECT_EQ(Hex(Peek32(kStackTop - 4) & 0xFFFFFF), Hex(kCode)) << "returns to the stall";

    cpu->Reset();
    cpu->ER[7] = kStackTop;
    cpu->PC = kCode;
    cpu->MaximumSpeed = true;
    cpu->RequestInterrupt(24);
    cpu->RunSlice(20, false);
    EXPECT_EQ(Hex(cpu->PC), Hex(0x2000));
}

TEST_F(RunControlTest, NoAcceptanceRightAfterRteInsideASlice) {
    // Handler: RTE. The vector is requested again while the handler runs: it is accepted
    // only after the instruction that follows the RTE.
    SetVector(24, 0x2000);
    Poke(0x2000, {0x56, 0x70});
    LoadCountingLoop();
    cpu->ER[7] = kStackTop;
    cpu->RequestInterrupt(24);
    cpu->Step(); // INC, then accepted
    ASSERT_EQ(Hex(cpu->PC), Hex(0x2000));
    cpu->RequestInterrupt(24);
    cpu->Step(); // RTE: not accepted after it
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode + 2));
    cpu->Step(); // BRA, then accepted
    EXPECT_EQ(Hex(cpu->PC), Hex(0x2000));
    EXPECT_EQ(cpu->ER[0], 1u);
}

} // namespace
} // namespace coretest
