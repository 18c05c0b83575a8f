// Conditional branches, jumps, calls and returns, TRAPA, RTE, SLEEP and the CCR transfers.

#include "tests/core/instruction_case.h"

namespace coretest {
namespace {

// Used as both the starting and the expected CCR in the call cases, so any flag change by BSR,
// JSR, JMP or RTS shows up.
constexpr uint8_t kAllFlags = fH | fN | fZ | fV | fC;

// The sixteen conditions as the H8/300H defines them, from N, Z, V and C.
bool ConditionHolds(int code, uint8_t ccr) {
    // Reference model for the loop below; only N, Z, V and C are read, so no other CCR bit can
    // change the answer.
    bool n = ccr & fN, z = ccr & fZ, v = ccr & fV, c = ccr & fC;
    switch (code) {
    case 0x0: return true;         // BRA
    case 0x1: return false;        // BRN
    case 0x2: return !c && !z;     // BHI
    case 0x3: return c || z;       // BLS
    case 0x4: return !c;           // BCC
    case 0x5: return c;            // BCS
    case 0x6: return !z;           // BNE
    case 0x7: return z;            // BEQ
    case 0x8: return !v;           // BVC
    case 0x9: return v;            // BVS
    case 0xA: return !n;           // BPL
    case 0xB: return n;            // BMI
    // Signed comparisons test N against V, so N and V both set count as greater or equal, exactly
    // as both clear do.
    case 0xC: return n == v;       // BGE
    case 0xD: return n != v;       // BLT
    case 0xE: return !z && n == v; // BGT
    default: return z || n != v;   // BLE
    }
}

class BranchTest : public CoreFixture {};

// Each of the 256 condition and flag pairs runs in both encodings, checking the target, the cost
// and that CCR is left alone.
TEST_F(BranchTest, EveryConditionOverAllSixteenFlagCombinations) {
    for (int code = 0; code < 16; ++code) {
        for (int flags = 0; flags < 16; ++flags) {
            // Bits 3 to 0 of flags select fN, fZ, fV and fC; fI is added to every combination and
            // must come back unchanged after the branch.
            uint8_t ccr = uint8_t(fI | ((flags & 8) ? fN : 0) | ((flags & 4) ? fZ : 0) |
                                  ((flags & 2) ? fV : 0) | ((flags & 1) ? fC : 0));
            bool taken = ConditionHolds(code, ccr);
            SCOPED_TRACE("condition " + std::to_string(code) + ", CCR " + Flags(ccr));

            cpu->CCR = ccr;
            // Bcc d:8 puts the condition in the low nibble of 0x40, and the displacement counts
            // from the next instruction: taken gives kCode + 2 + 0x10 = kCode + 0x12, and both
            // outcomes cost 2 states.
            EXPECT_EQ(Execute({uint8_t(0x40 | code), 0x10}), 2u) << "d:8 cost";
            EXPECT_EQ(Hex(cpu->PC), Hex(taken ? kCode + 0x12 : kCode + 2)) << "d:8";
            EXPECT_EQ(cpu->CCR, ccr);

            cpu->CCR = ccr;
            // Bcc d:16 carries the condition in the high nibble of its second byte; displacement
            // 0x0100 from kCode + 4 gives kCode + 0x104, at 3 states either way.
            EXPECT_EQ(Execute({0x58, uint8_t(code << 4), 0x01, 0x00}), 3u) << "d:16 cost";
            EXPECT_EQ(Hex(cpu->PC), Hex(taken ? kCode + 0x104 : kCode + 4)) << "d:16";
            EXPECT_EQ(cpu->CCR, ccr);
        }
    }
}

// With Z clear and N equal to V, z || n != v is false and !z && n == v is true, so BLE falls
// through to kCode + 2 and BGT jumps to kCode + 0x12.
TEST_F(BranchTest, BleAndBgtWithNAndVBothSet) {
    cpu->CCR = fN | fV;
    Execute({0x4F, 0x10}); // BLE
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode + 2));
    cpu->CCR = fN | fV;
    Execute({0x4E, 0x10}); // BGT
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode + 0x12));
}

TEST_F(BranchTest, BackwardDisplacementsAreSignExtended) {
    // 0xFE is -2, so the branch lands on itself at kCode; 0x80 is -128, the farthest a d:8 branch
    // reaches back.
    Execute({0x40, 0xFE});
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode));
    Execute({0x40, 0x80});
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode + 2 - 0x80));
    // 0xFF00 sign-extends to -0x100, counted from kCode + 4.
    Execute({0x58, 0x00, 0xFF, 0x00});
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode + 4 - 0x100));
}

TEST_F(BranchTest, Bcc16IgnoresTheLowNibbleOfTheSecondByte) {
    cpu->CCR = 0;
    // The second byte 0x47 holds condition 4 (BCC) in its high nibble, and the 7 below it must not
    // change the decode. Taken gives kCode + 4 + 0x10 = kCode + 0x14.
    Execute({0x58, 0x47, 0x00, 0x10}); // BCC d:16, C clear: taken
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode + 0x14));
    cpu->CCR = fC;
    Execute({0x58, 0x47, 0x00, 0x10});
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode + 4));
}

TEST_F(BranchTest, RelativeBranchSumIsNotMasked) {
    // The bus masks the next fetch; PC itself keeps the full 32-bit sum.
    Execute({0x58, 0x00, 0x80, 0x00});
    // 0x8000 sign-extends to 0xFFFF8000; added to kCode + 4 = 0x1004, it wraps to 0xFFFF9004,
    // which PC must hold as is.
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode + 4 + 0xFFFF8000u));
}

// Calls store the address after the instruction as a big-endian long at kStackTop - 4 and lower
// ER7 by 4; for example, BSR d:8 at kCode pushes 00 00 10 02. Register, memory and stacked targets
// keep only their low 24 bits: ER1 at 0xFF002000, the long at 0x20 reading AB 00 20 00, and RTS
// popping AB 00 12 34 end at 0x2000 or 0x1234. RTE splits its popped long, so 85 00 30 00 gives
// CCR 0x85 and PC 0x3000. The b1_ignored cases show that the second byte's spare bits, or BSR
// d:16's FF, change nothing.
const InstructionCase kCallCases[] = {
    {.name = "BSR_d8",
     .code = {0x55, 0x10},
     .ccr = kAllFlags,
     .expRegs = {{7, kStackTop - 4}},
     .expCcr = kAllFlags,
     .expMem = {{kStackTop - 4, {0x00, 0x00, 0x10, 0x02}}},
     .cost = 4,
     .target = kCode + 0x12},
    {.name = "BSR_d8_backward",
     .code = {0x55, 0xF0},
     .expRegs = {{7, kStackTop - 4}},
     .expMem = {{kStackTop - 4, {0x00, 0x00, 0x10, 0x02}}},
     .cost = 4,
     .target = kCode + 2 - 0x10},
    {.name = "BSR_d16",
     .code = {0x5C, 0x00, 0x01, 0x00},
     .expRegs = {{7, kStackTop - 4}},
     .expMem = {{kStackTop - 4, {0x00, 0x00, 0x10, 0x04}}},
     .cost = 5,
     .target = kCode + 0x104},
    {.name = "BSR_d16_b1_ignored",
     .code = {0x5C, 0xFF, 0xFF, 0x00},
     .expRegs = {{7, kStackTop - 4}},
     .expMem = {{kStackTop - 4, {0x00, 0x00, 0x10, 0x04}}},
     .cost = 5,
     .target = kCode + 4 - 0x100},
    {.name = "JSR_atER1_masks_target",
     .code = {0x5D, 0x10},
     .regs = {{1, 0xFF002000}},
     .ccr = kAllFlags,
     .expRegs = {{7, kStackTop - 4}},
     .expCcr = kAllFlags,
     .expMem = {{kStackTop - 4, {0x00, 0x00, 0x10, 0x02}}},
     .cost = 4,
     .target = 0x2000},
    {.name = "JSR_aa24",
     .code = {0x5E, 0x00, 0x20, 0x00},
     .expRegs = {{7, kStackTop - 4}},
     .expMem = {{kStackTop - 4, {0x00, 0x00, 0x10, 0x04}}},
     .cost = 5,
     .target = 0x2000},
    {.name = "JSR_aa8_indirect",
     .code = {0x5F, 0x20},
     .mem = {{0x20, {0x00, 0x00, 0x20, 0x00}}},
     .expRegs = {{7, kStackTop - 4}},
     .expMem = {{kStackTop - 4, {0x00, 0x00, 0x10, 0x02}}},
     .cost = 6,
     .target = 0x2000},
    {.name = "JSR_aa8_indirect_masks_target",
     .code = {0x5F, 0x20},
     .mem = {{0x20, {0xAB, 0x00, 0x20, 0x00}}},
     .expRegs = {{7, kStackTop - 4}},
     .expMem = {{kStackTop - 4, {0x00, 0x00, 0x10, 0x02}}},
     .cost = 6,
     .target = 0x2000},
    {.name = "JMP_atER1",
     .code = {0x59, 0x10},
     .regs = {{1, 0xFF002000}},
     .ccr = kAllFlags,
     .expCcr = kAllFlags,
     .cost = 2,
     .target = 0x2000},
    {.name = "JMP_aa24", .code = {0x5A, 0x00, 0x20, 0x00}, .cost = 3, .target = 0x2000},
    {.name = "JMP_aa8_indirect",
     .code = {0x5B, 0x20},
     .mem = {{0x20, {0xAB, 0x00, 0x20, 0x00}}},
     .cost = 5,
     .target = 0x2000},
    {.name = "RTS_masks_return_address",
     .code = {0x54, 0x70},
     .ccr = kAllFlags,
     .mem = {{kStackTop, {0xAB, 0x00, 0x12, 0x34}}},
     .expRegs = {{7, kStackTop + 4}},
     .expCcr = kAllFlags,
     .cost = 5,
     .target = 0x1234},
    {.name = "RTS_b1_ignored",
     .code = {0x54, 0x00},
     .mem = {{kStackTop, {0x00, 0x00, 0x12, 0x34}}},
     .expRegs = {{7, kStackTop + 4}},
     .cost = 5,
     .target = 0x1234},
    {.name = "RTE_loads_CCR_and_PC",
     .code = {0x56, 0x70},
     .mem = {{kStackTop, {0x85, 0x00, 0x30, 0x00}}},
     .expRegs = {{7, kStackTop + 4}},
     .expCcr = 0x85,
     .cost = 5,
     .target = 0x3000},
    {.name = "RTE_b1_ignored",
     .code = {0x56, 0x00},
     .ccr = 0xFF,
     .mem = {{kStackTop, {0x00, 0x00, 0x20, 0x00}}},
     .expRegs = {{7, kStackTop + 4}},
     .expCcr = 0x00,
     .cost = 5,
     .target = 0x2000},
};
INSTANTIATE_TEST_SUITE_P(Call, InstructionTest, ::testing::ValuesIn(kCallCases), CaseName);

// STC and LDC on a byte register touch only that byte of ER: R0L is bits 7-0 and R0H is bits 15-8,
// so 0x85 turns 0x12345678 into 0x12345685 or 0x12348578. ORC, XORC and ANDC combine CCR with the
// immediate: 0x80 | 0x40 = 0xC0, 0x85 ^ 0x81 = 0x04, 0xFF & 0x7F = 0x7F. The word forms, prefixed
// 01 40, move CCR through the high byte of a memory word: LDC reads A5 from A5 5A, and STC writes
// CCR and then 00.
const InstructionCase kCcrTransferCases[] = {
    {.name = "STC_CCR_R0L",
     .code = {0x02, 0x08},
     .regs = {{0, 0x12345678}},
     .ccr = 0x85,
     .expRegs = {{0, 0x12345685}},
     .expCcr = 0x85,
     .cost = 1,
     .length = 2},
    {.name = "STC_CCR_R0H",
     .code = {0x02, 0x00},
     .regs = {{0, 0x12345678}},
     .ccr = 0x85,
     .expRegs = {{0, 0x12348578}},
     .expCcr = 0x85,
     .cost = 1,
     .length = 2},
    {.name = "LDC_R1H_CCR",
     .code = {0x03, 0x01},
     .regs = {{1, 0xC300}},
     .expCcr = 0xC3,
     .cost = 1,
     .length = 2},
    {.name = "LDC_imm_CCR", .code = {0x07, 0xFF}, .expCcr = 0xFF, .cost = 1, .length = 2},
    {.name = "ORC", .code = {0x04, 0x40}, .ccr = 0x80, .expCcr = 0xC0, .cost = 1, .length = 2},
    {.name = "XORC", .code = {0x05, 0x81}, .ccr = 0x85, .expCcr = 0x04, .cost = 1, .length = 2},
    {.name = "ANDC", .code = {0x06, 0x7F}, .ccr = 0xFF, .expCcr = 0x7F, .cost = 1, .length = 2},
    {.name = "LDC_W_atER1",
     .code = {0x01, 0x40, 0x69, 0x10},
     .regs = {{1, kData}},
     .mem = {{kData, {0xA5, 0x5A}}},
     .expCcr = 0xA5,
     .cost = 3,
     .length = 4},
    {.name = "LDC_W_atER1plus",
     .code = {0x01, 0x40, 0x6D, 0x10},
     .regs = {{1, kData}},
     .mem = {{kData, {0xA5, 0x5A}}},
     .expRegs = {{1, kData + 2}},
     .expCcr = 0xA5,
     .cost = 4,
     .length = 4},
    {.name = "LDC_W_d16",
     .code = {0x01, 0x40, 0x6F, 0x10, 0x00, 0x10},
     .regs = {{1, kData - 0x10}},
     .mem = {{kData, {0x81, 0x00}}},
     .expCcr = 0x81,
     .cost = 4,
     .length = 6},
    {.name = "LDC_W_d24",
     .code = {0x01, 0x40, 0x78, 0x10, 0x6B, 0x20, 0x00, 0x00, 0x00, 0x10},
     .regs = {{1, kData - 0x10}},
     .mem = {{kData, {0x82, 0x00}}},
     .expCcr = 0x82,
     .cost = 6,
     .length = 10},
    {.name = "LDC_W_aa16",
     .code = {0x01, 0x40, 0x6B, 0x00, 0xF0, 0x00},
     .mem = {{kData, {0x83, 0x00}}},
     .expCcr = 0x83,
     .cost = 4,
     .length = 6},
    {.name = "LDC_W_aa24",
     .code = {0x01, 0x40, 0x6B, 0x20, 0x00, 0x0F, 0xF0, 0x00},
     .mem = {{kData, {0x84, 0x00}}},
     .expCcr = 0x84,
     .cost = 5,
     .length = 8},
    {.name = "STC_W_atER1",
     .code = {0x01, 0x40, 0x69, 0x90},
     .regs = {{1, kData}},
     .ccr = 0x84,
     .mem = {{kData, {0xFF, 0xFF}}},
     .expCcr = 0x84,
     .expMem = {{kData, {0x84, 0x00}}},
     .cost = 3,
     .length = 4},
    {.name = "STC_W_atminusER7",
     .code = {0x01, 0x40, 0x6D, 0xF0},
     .ccr = 0x84,
     .mem = {{kStackTop - 2, {0xFF, 0xFF}}},
     .expRegs = {{7, kStackTop - 2}},
     .expCcr = 0x84,
     .expMem = {{kStackTop - 2, {0x84, 0x00}}},
     .cost = 4,
     .length = 4},
    {.name = "STC_W_d16",
     .code = {0x01, 0x40, 0x6F, 0x90, 0x00, 0x10},
     .regs = {{1, kData - 0x10}},
     .ccr = 0x05,
     .mem = {{kData, {0xFF, 0xFF}}},
     .expCcr = 0x05,
     .expMem = {{kData, {0x05, 0x00}}},
     .cost = 4,
     .length = 6},
    {.name = "STC_W_d24",
     .code = {0x01, 0x40, 0x78, 0x10, 0x6B, 0xA0, 0x00, 0x00, 0x00, 0x10},
     .regs = {{1, kData - 0x10}},
     .ccr = 0x06,
     .expCcr = 0x06,
     .expMem = {{kData, {0x06, 0x00}}},
     .cost = 6,
     .length = 10},
    {.name = "STC_W_aa16",
     .code = {0x01, 0x40, 0x6B, 0x80, 0xF0, 0x00},
     .ccr = 0x07,
     .expCcr = 0x07,
     .expMem = {{kData, {0x07, 0x00}}},
     .cost = 4,
     .length = 6},
    {.name = "STC_W_aa24",
     .code = {0x01, 0x40, 0x6B, 0xA0, 0x00, 0x0F, 0xF0, 0x00},
     .ccr = 0x08,
     .expCcr = 0x08,
     .expMem = {{kData, {0x08, 0x00}}},
     .cost = 5,
     .length = 8},
};
// In these cases @ER1+ advances ER1 by 2 after the access, and @-ER7 lowers ER7 by 2 first. The
// aa16 address 0xF000 sign-extends to 0xFFF000, which the mode 7 mask maps to kData, while aa24
// gives 0x0FF000 directly.
INSTANTIATE_TEST_SUITE_P(CcrTransfer, InstructionTest, ::testing::ValuesIn(kCcrTransferCases),
                         CaseName);

class SystemControlTest : public CoreFixture {};

// The stacked long 0x85001000 gives CCR 0x85 and PC 0x1000, and RTE moves RunState from
// HandlingException to Running.
TEST_F(SystemControlTest, RteReturnsTheMpuToRunning) {
    cpu->RunState = HandlingException;
    cpu->ER[7] = kStackTop;
    Poke32(kStackTop, 0x85001000);
    EXPECT_EQ(Execute({0x56, 0x70}, 0x2000), 5u);
    EXPECT_EQ(cpu->RunState, Running);
    EXPECT_EQ(cpu->CCR, 0x85);
    EXPECT_EQ(Hex(cpu->PC), Hex(0x1000));
}

TEST_F(SystemControlTest, TrapaQueuesVectorEightPlusNAndMovesOn) {
    struct {
        uint8_t b1;
        uint8_t vector;
    } const cases[] = {{0x00, 8}, {0x10, 9}, {0x20, 10}, {0x30, 11}, {0xB0, 11}, {0x0F, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE("57 " + Hex(c.b1, 2));
        // Emptied each round so that Head shows this case's vector, not an earlier one.
        cpu->Interrupts.Clear();
        cpu->ER[7] = kStackTop;
        // TRAPA costs 6 states and only queues the vector: PC steps past it and ER7 is untouched
        // until the exception is accepted.
        EXPECT_EQ(Execute({0x57, c.b1}), 6u);
        EXPECT_EQ(Hex(cpu->PC), Hex(kCode + 2));
        EXPECT_EQ(cpu->ER[7], kStackTop) << "nothing is stacked before acceptance";
        EXPECT_EQ(cpu->RunState, Running);
        EXPECT_FALSE(cpu->Interrupts.Empty());
        EXPECT_EQ(cpu->Interrupts.Head(), c.vector);
    }
}

TEST_F(SystemControlTest, SleepRecordsSsbyAndMovesOn) {
    // SYSCR sits at I/O offset 0xF2; 0x8B has bit 7 set and 0x0B has it clear, and SLEEP copies
    // that bit into the standby flag.
    uint32_t syscr = cpu->IoAddress(0xF2);
    Poke(syscr, {0x8B});
    EXPECT_EQ(Execute({0x01, 0x80}), 2u);
    EXPECT_EQ(cpu->GetStandbyFlag(), 1);
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode + 2));

    Poke(syscr, {0x0B});
    EXPECT_EQ(Execute({0x01, 0x8F}), 2u); // the low nibble is not examined
    EXPECT_EQ(cpu->GetStandbyFlag(), 0);
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode + 2));
}

TEST_F(SystemControlTest, StandbyFlagSurvivesReset) {
    Poke(cpu->IoAddress(0xF2), {0x8B});
    Execute({0x01, 0x80});
    // Reset must not clear the flag that SLEEP recorded.
    cpu->Reset();
    EXPECT_EQ(cpu->GetStandbyFlag(), 1);
}

TEST_F(SystemControlTest, SleepDoesNotStopTheMpu) {
    Poke(cpu->IoAddress(0xF2), {0x8B});
    Poke(kCode, {0x01, 0x80, 0x0B, 0x70}); // SLEEP; INC.L #1,ER0
    cpu->PC = kCode;
    cpu->ER[0] = 0;
    // The second Step runs INC.L, so ER0 reaching 1 and PC ending at kCode + 4 show that SLEEP
    // halted nothing.
    cpu->Step();
    cpu->Step();
    EXPECT_EQ(cpu->ER[0], 1u);
    EXPECT_EQ(Hex(cpu->PC), Hex(kCode + 4));
}

} // namespace
} // namespace coretest
