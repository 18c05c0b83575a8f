// The chip's instruction timing: each instruction takes the states of the H8/300H programming
// manual, its accesses timed by the area they touch on the H8/3048F.

#include "tests/core/core_fixture.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace coretest;

constexpr uint32_t kRam = 0x0FF000;
constexpr uint32_t kPort4 = 0x0FFFC7; // P4DR: 8-bit module
constexpr uint32_t kBrr0 = 0x0FFFB1;  // SCI0 BRR: 8-bit module
constexpr uint32_t kTcnt0 = 0x0FFF68; // timer unit: 16-bit module
constexpr uint32_t kTcsr = 0x0FFFA8;  // watchdog: 16-bit module

struct StatesCase {
    const char* what;
    std::vector<uint8_t> code;
    uint32_t expected;
    uint32_t er1 = kRam; // the address register of the memory forms
    int mode = 7;
    uint32_t at = kCode;
    // Bus controller settings for the external areas (mode 5): ABWCR, ASTCR, WCR.
    std::optional<uint8_t> abwcr = std::nullopt, astcr = std::nullopt, wcr = std::nullopt;
};

class ChipStates : public CoreFixture, public ::testing::WithParamInterface<StatesCase> {
  protected:
    ChipStates() { cpu->ChipExactRequested = true; }
};

TEST_P(ChipStates, InstructionTakesTheManualsStates) {
    const StatesCase& c = GetParam();
    ResetInMode(c.mode);
    ASSERT_TRUE(cpu->ChipExact);
    if (c.abwcr) cpu->IoByte(0xEC) = *c.abwcr;
    if (c.astcr) cpu->IoByte(0xED) = *c.astcr;
    if (c.wcr) cpu->IoByte(0xEE) = *c.wcr;
    cpu->ER[0] = 0x00030007; // a divisor that is not 0
    cpu->ER[1] = c.er1;
    cpu->ER[4] = 3; // EEPMOV's count
    cpu->ER[5] = kRam;
    cpu->ER[6] = kRam + 0x10;
    cpu->ER[7] = kStackTop;
    EXPECT_EQ(Execute(c.code, c.at), c.expected);
}

// States: fetches 2 each on chip, data 2 on chip, 3 in a module (a word over an 8-bit module
// bus 6), internal operations 1.
INSTANTIATE_TEST_SUITE_P(
    Manual, ChipStates,
    ::testing::Values(
        StatesCase{"nop", {0x00, 0x00}, 2}, StatesCase{"add_w_imm16", {0x79, 0x11, 0x00, 0x01}, 4},
        StatesCase{"mov_l_imm32", {0x7A, 0x01, 0x00, 0x0F, 0xF0, 0x00}, 6},
        StatesCase{"and_l_rr", {0x01, 0xF0, 0x66, 0x01}, 4},
        StatesCase{"mulxu_b", {0x50, 0x01}, 14}, StatesCase{"mulxu_w", {0x52, 0x01}, 22},
        StatesCase{"divxu_b", {0x51, 0x01}, 14}, StatesCase{"divxu_w", {0x53, 0x01}, 22},
        StatesCase{"mulxs_b", {0x01, 0xC0, 0x50, 0x01}, 16},
        StatesCase{"divxs_w", {0x01, 0xD0, 0x53, 0x01}, 24}, StatesCase{"bcc_d8", {0x46, 0x10}, 4},
        StatesCase{"bcc_d16", {0x58, 0x60, 0x00, 0x10}, 6},
        StatesCase{"jmp_ern", {0x59, 0x10}, 4, kCode},
        StatesCase{"jmp_aa24", {0x5A, 0x00, 0x10, 0x00}, 6},
        StatesCase{"jmp_indirect", {0x5B, 0x00}, 10}, StatesCase{"bsr_d8", {0x55, 0x00}, 8},
        StatesCase{"bsr_d16", {0x5C, 0x00, 0x00, 0x00}, 10},
        StatesCase{"jsr_ern", {0x5D, 0x10}, 8, kCode},
        StatesCase{"jsr_aa24", {0x5E, 0x00, 0x10, 0x00}, 10},
        StatesCase{"jsr_indirect", {0x5F, 0x00}, 12}, StatesCase{"rts", {0x54, 0x70}, 10},
        StatesCase{"rte", {0x56, 0x70}, 10}, StatesCase{"sleep", {0x01, 0x80}, 2},
        // Data transfer in each area.
        StatesCase{"mov_b_ram", {0x68, 0x18}, 4},
        StatesCase{"mov_b_module8", {0x68, 0x18}, 5, kPort4},
        StatesCase{"mov_w_module8", {0x69, 0x18}, 8, kBrr0 - 1},
        StatesCase{"mov_w_itu", {0x69, 0x18}, 5, kTcnt0},
        StatesCase{"mov_w_watchdog", {0x69, 0x18}, 5, kTcsr},
        StatesCase{"mov_l_ram", {0x01, 0x00, 0x69, 0x10}, 8},
        StatesCase{"mov_l_itu", {0x01, 0x00, 0x69, 0x10}, 10, kTcnt0},
        StatesCase{"mov_l_module8", {0x01, 0x00, 0x69, 0x10}, 16, kBrr0 - 1},
        StatesCase{"mov_w_postinc", {0x6D, 0x10}, 6}, StatesCase{"mov_b_predec", {0x6C, 0x98}, 6},
        StatesCase{"push_w", {0x6D, 0xF0}, 6}, StatesCase{"pop_l", {0x01, 0x00, 0x6D, 0x70}, 10},
        StatesCase{"mov_b_aa8", {0x28, 0xC7}, 5},
        StatesCase{"mov_w_aa16", {0x6B, 0x00, 0xF0, 0x00}, 6},
        StatesCase{"mov_w_aa16_itu", {0x6B, 0x00, 0xFF, 0x68}, 7},
        StatesCase{"mov_w_aa24", {0x6B, 0x20, 0x00, 0x0F, 0xF0, 0x00}, 8},
        StatesCase{"mov_b_d16", {0x6E, 0x18, 0x00, 0x02}, 6},
        StatesCase{"mov_w_d24", {0x78, 0x10, 0x6B, 0x20, 0x00, 0x00, 0x00, 0x02}, 10},
        StatesCase{"mov_l_aa24", {0x01, 0x00, 0x6B, 0x20, 0x00, 0x0F, 0xF0, 0x00}, 12},
        StatesCase{"mov_l_d24", {0x01, 0x00, 0x78, 0x10, 0x6B, 0x20, 0x00, 0x00, 0x00, 0x04}, 14},
        StatesCase{"stc_predec", {0x01, 0x40, 0x6D, 0xF0}, 8},
        StatesCase{"ldc_aa24", {0x01, 0x40, 0x6B, 0x20, 0x00, 0x0F, 0xF0, 0x00}, 10},
        // Bit instructions on memory: read (L = 1) or read and write (L = 2).
        StatesCase{"btst_ram", {0x7C, 0x10, 0x73, 0x00}, 6},
        StatesCase{"bset_ram", {0x7D, 0x10, 0x70, 0x00}, 8},
        StatesCase{"bclr_rn_module8", {0x7D, 0x10, 0x62, 0x00}, 10, kPort4},
        StatesCase{"bld_aa8", {0x7E, 0xC7, 0x77, 0x00}, 7},
        StatesCase{"bset_aa8_7e", {0x7E, 0xC7, 0x70, 0x00}, 10},
        StatesCase{"bnot_aa8", {0x7F, 0xC7, 0x71, 0x00}, 10},
        // EEPMOV: 2 fetches and 2n + 2 byte accesses, n = 3.
        StatesCase{"eepmov_b", {0x7B, 0x5C, 0x59, 0x8F}, 20},
        // Fetching from on-chip RAM.
        StatesCase{"nop_in_ram", {0x00, 0x00}, 2, kRam, 7, kRam + 0x100},
        // External area 1 in mode 5, after reset: 8-bit bus, 3 states, 3 wait states.
        StatesCase{"ext_byte_reset", {0x68, 0x18}, 8, kExternal, 5},
        StatesCase{"ext_word_reset", {0x69, 0x18}, 14, kExternal, 5},
        StatesCase{"ext_word_16bit", {0x69, 0x18}, 8, kExternal, 5, kCode, 0xFD},
        StatesCase{"ext_word_2state", {0x69, 0x18}, 4, kExternal, 5, kCode, 0xFD, 0xFD},
        StatesCase{"ext_byte_no_waits", {0x68, 0x18}, 5, kExternal, 5, kCode, {}, {}, 0xF0},
        StatesCase{"ext_byte_no_wait_mode", {0x68, 0x18}, 5, kExternal, 5, kCode, {}, {}, 0xF7}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ChipStates, EepmovOfNothingMovesOneByteEachWay) {
    ResetInMode(7);
    cpu->ER[4] = 0;
    cpu->ER[5] = kRam;
    cpu->ER[6] = kRam + 0x10;
    EXPECT_EQ(Execute({0x7B, 0xD4, 0x59, 0x8F}), 8u);
}

// Exception processing with everything on chip. Reset: the vector read as two words and two
// fetches, 8 states, counted with the first instruction. TRAPA, like an interrupt: two stack
// writes, the vector read, two fetches at the handler and four internal states, 16 states.
TEST_F(ChipStates, ExceptionProcessingTakesItsStates) {
    SetVector(8, kCode + 0x100);
    Poke(kCode, {0x00, 0x00, 0x57, 0x00});
    ResetInMode(7);
    cpu->ER[7] = kStackTop;
    const uint64_t before = cpu->StateCount;
    cpu->Step();
    EXPECT_EQ(cpu->StateCount - before, 8u + 2u);
    cpu->Step();
    EXPECT_EQ(cpu->PC, kCode + 0x100);
    EXPECT_EQ(cpu->StateCount - before, 10u + 16u);
}

// The watchdog counting phi/2, read by MOV.B @H'A9:8 (5 states) before and after ten NOPs: on the
// chip the reads lie 25 states apart, 12 or 13 counts; the model's batches leave it unmoved.
TEST_F(ChipStates, WatchdogCounterReadsShowTheStatesBetweenThem) {
    for (bool chipExact : {true, false}) {
        SCOPED_TRACE(chipExact ? "chip-exact" : "standard");
        cpu->ChipExactRequested = chipExact;
        Poke(kCode, {0x28, 0xA9, 0, 0, 0, 0, 0, 0, 0, 0,    0,    0,    0,
                     0,    0,    0, 0, 0, 0, 0, 0, 0, 0x20, 0xA9, 0x40, 0xFE});
        ResetInMode(7);
        cpu->Write8(cpu->IoAddress(0xA8), 0x38); // TCSR: interval timer, TME, phi/2
        cpu->MaximumSpeed = true;
        cpu->RunSlice(1, false);
        const int difference = int(cpu->ER[0] >> 8 & 0xFF) - int(cpu->ER[0] & 0xFF);
        if (chipExact) {
            EXPECT_GE(difference, 12);
            EXPECT_LE(difference, 13);
        } else {
            EXPECT_EQ(difference, 0);
        }
    }
}

// The standard behaviour keeps its own table.
using StandardStates = CoreFixture;
TEST_F(StandardStates, KeepTheirOwnCosts) {
    EXPECT_EQ(Execute({0x50, 0x01}), 3u);
    EXPECT_EQ(Execute({0x40, 0x00}), 2u);
    EXPECT_EQ(Execute({0x7B, 0x5C, 0x59, 0x8F}), 4u);
}

} // namespace
