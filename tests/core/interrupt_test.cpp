// The interrupt request queue and its acceptance after each instruction: order, duplicates,
// dropped requests, no nesting, no acceptance right after RTE, TRAPA.

#include "tests/core/core_fixture.h"

namespace coretest {
namespace {

constexpr uint32_t kHandlerA = 0x2000, kHandlerB = 0x3000, kTrapHandler = 0x4000;

class InterruptTest : public CoreFixture {
  protected:
    InterruptTest() {
        cpu->ER[7] = kStackTop;
        // The zero-filled image makes the main program a run of NOPs; each handler is one
        // NOP and RTE.
        Poke(kHandlerA, {0x00, 0x00, 0x56, 0x70});
        Poke(kHandlerB, {0x00, 0x00, 0x56, 0x70});
        Poke(kTrapHandler, {0x00, 0x00, 0x56, 0x70});
        SetVector(24, kHandlerA);
        SetVector(53, kHandlerB);
        cpu->PC = kCode;
    }
};

TEST_F(InterruptTest, RequestRefusesVectorsAbove127) {
    EXPECT_FALSE(cpu->RequestInterrupt(128));
    EXPECT_FALSE(cpu->RequestInterrupt(255));
    EXPECT_TRUE(cpu->Interrupts.Empty());
    EXPECT_TRUE(cpu->RequestInterrupt(127));
    EXPECT_TRUE(cpu->RequestInterrupt(0));
}

TEST_F(InterruptTest, StepAcceptsAPendingRequestAfterTheInstruction) {
    cpu->CCR = 0x05;
    cpu->RequestInterrupt(24);
    cpu->Step();
    EXPECT_EQ(Hex(cpu->PC), Hex(kHandlerA));
    EXPECT_EQ(Hex(cpu->ER[7]), Hex(kStackTop - 4));
    EXPECT_EQ(Hex(Peek32(kStackTop - 4)), Hex(0x05001002)) << "CCR and the return address";
    EXPECT_EQ(cpu->CCR, 0x05) << "acceptance does not touch CCR";
    EXPECT_EQ(cpu->GetRunState(), HandlingException);
    EXPECT_TRUE(cpu->Interrupts.Empty());
}

TEST_F(InterruptTest, RequestsAreServedInTheOrderMadeOneAfterEachHandler) {
    cpu->RequestInterrupt(53);
    cpu->RequestInterrupt(24);
    cpu->Step(); // NOP, then 53 accepted
    EXPECT_EQ(Hex(cpu->PC), Hex(kHandlerB));
    cpu->Step(); // handler's NOP: no acceptance while handling
    EXPECT_EQ(Hex(cpu->PC), Hex(kHandlerB + 2));
    cpu->Step(); // RTE: no acceptance right after it
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode + 2));
    EXPECT_EQ(cpu->GetRunState(), Running);
    EXPECT_EQ(Hex(cpu->ER[7]), Hex(kStackTop));
    cpu->Step(); // one instruction of the program, then 24
    EXPECT_EQ(Hex(cpu->PC), Hex(kHandlerA));
    EXPECT_EQ(Hex(Peek32(kStackTop - 4) & 0xFFFFFF), Hex(kCode + 4));
}

TEST_F(InterruptTest, VectorNumberIsNoPriority) {
    cpu->RequestInterrupt(24);
    cpu->RequestInterrupt(53);
    cpu->Step();
    EXPECT_EQ(Hex(cpu->PC), Hex(kHandlerA));
    cpu->Step();
    cpu->Step();
    cpu->Step();
    EXPECT_EQ(Hex(cpu->PC), Hex(kHandlerB));
}

TEST_F(InterruptTest, DuplicateRequestIsQueuedOnce) {
    EXPECT_TRUE(cpu->RequestInterrupt(24));
    EXPECT_TRUE(cpu->RequestInterrupt(24));
    cpu->Step();
    EXPECT_EQ(Hex(cpu->PC), Hex(kHandlerA));
    cpu->Step();
    cpu->Step(); // RTE
    cpu->Step();
    cpu->Step();
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode + 6));
    EXPECT_EQ(Hex(cpu->ER[7]), Hex(kStackTop));
    EXPECT_EQ(cpu->GetRunState(), Running);
}

TEST_F(InterruptTest, RequestWithZeroVectorEntryIsDropped) {
    cpu->CCR = 0x81;
    cpu->RequestInterrupt(30); // no handler
    cpu->RequestInterrupt(24);
    cpu->Step();
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode + 2));
    EXPECT_EQ(Hex(cpu->ER[7]), Hex(kStackTop));
    EXPECT_EQ(cpu->CCR, 0x81);
    EXPECT_EQ(cpu->GetRunState(), Running);
    EXPECT_FALSE(cpu->Interrupts.IsPending(30));
    // The request behind it waits for the next instruction: one acceptance per instruction.
    EXPECT_TRUE(cpu->Interrupts.IsPending(24));
    cpu->Step();
    EXPECT_EQ(Hex(cpu->PC), Hex(kHandlerA));
}

TEST_F(InterruptTest, HandlersDoNotNest) {
    cpu->RequestInterrupt(24);
    cpu->Step();
    ASSERT_EQ(Hex(cpu->PC), Hex(kHandlerA));
    cpu->RequestInterrupt(53);
    cpu->Step(); // handler's NOP
    EXPECT_EQ(Hex(cpu->PC), Hex(kHandlerA + 2));
    cpu->Step(); // RTE
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode + 2));
    cpu->Step();
    EXPECT_EQ(Hex(cpu->PC), Hex(kHandlerB));
}

TEST_F(InterruptTest, TrapaInsideAHandlerWaitsForItsRteAndOneInstruction) {
    Poke(kHandlerA, {0x57, 0x00, 0x00, 0x00, 0x56, 0x70}); // TRAPA #0; NOP; RTE
    SetVector(8, kTrapHandler);
    cpu->RequestInterrupt(24);
    cpu->Step();
    ASSERT_EQ(Hex(cpu->PC), Hex(kHandlerA));
    cpu->Step(); // TRAPA
    EXPECT_EQ(Hex(cpu->PC), Hex(kHandlerA + 2));
    EXPECT_TRUE(cpu->Interrupts.IsPending(8));
    cpu->Step(); // NOP
    cpu->Step(); // RTE
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode + 2));
    cpu->Step();
    EXPECT_EQ(Hex(cpu->PC), Hex(kTrapHandler));
    EXPECT_EQ(Hex(Peek32(kStackTop - 4) & 0xFFFFFF), Hex(kCode + 4));
}

TEST_F(InterruptTest, TrapaFrameAndHandler) {
    Poke(kCode, {0x57, 0x20}); // TRAPA #2
    SetVector(10, 0x00001234);
    cpu->ER[7] = 0xFFFF00;
    cpu->CCR = 0x80;
    cpu->Step();
    EXPECT_EQ(Hex(cpu->ER[7]), Hex(0xFFFEFC));
    EXPECT_EQ(Hex(cpu->Read32(0xFFFEFC)), Hex(0x80001002));
    EXPECT_EQ(Hex(cpu->PC), Hex(0x001234));
    EXPECT_EQ(cpu->GetRunState(), HandlingException);
}

TEST_F(InterruptTest, IBitDoesNotMaskRequests) {
    Poke(kCode, {0x07, 0x80}); // LDC #H'80,CCR
    cpu->CCR = 0;
    cpu->RequestInterrupt(24);
    cpu->Step();
    EXPECT_EQ(Hex(cpu->PC), Hex(kHandlerA));
    EXPECT_EQ(Hex(Peek32(kStackTop - 4)), Hex(0x80001002));
}

TEST_F(InterruptTest, ResetEmptiesTheQueue) {
    cpu->RequestInterrupt(24);
    cpu->Reset();
    EXPECT_TRUE(cpu->Interrupts.Empty());
    cpu->PC = kCode;
    cpu->Step();
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode + 2));
}

TEST_F(InterruptTest, VectorsReadAsZeroWithRomDisabled) {
    ResetInMode(3);
    SetVector(24, kHandlerA);
    cpu->ER[7] = 0xFFFF00;
    cpu->PC = 0xFFEF10; // RAM
    Poke(0xFFEF10, {0x00, 0x00});
    cpu->RequestInterrupt(24);
    cpu->Step();
    EXPECT_EQ(Hex(cpu->PC), Hex(0xFFEF12));
    EXPECT_TRUE(cpu->Interrupts.Empty());
    EXPECT_EQ(cpu->GetRunState(), Running);
}

TEST_F(InterruptTest, PendingRequestSurvivesTheEndOfASlice) {
    // Main: INC.L #1,ER0; BRA -4. Handler: MOV.L ER0,ER3; BRA -2.
    Poke(kCode, {0x0B, 0x70, 0x40, 0xFC});
    Poke(kHandlerA, {0x0F, 0x83, 0x40, 0xFE});
    cpu->ER[0] = 0;
    cpu->ER[3] = 0xFFFFFFFF;
    cpu->MaximumSpeed = true;
    cpu->RequestInterrupt(24);
    cpu->RunSlice(20, false);
    EXPECT_EQ(cpu->ER[3], 1u) << "accepted after the first instruction of the slice";
    EXPECT_EQ(Hex(cpu->PC), Hex(kHandlerA + 2));
}

} // namespace
} // namespace coretest
