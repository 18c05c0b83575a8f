// The disassembler: tricky encodings (bytes -> text, length, flow, target), agreement with the
// core's decoder over the whole first-byte and second-byte space, symbol annotations and the
// line format. The comparison with objdump over real code is objdump_comparison_test.cpp.

#include "core/h83048f.h"
#include "core/ops.h"
#include "debugger/disassembler.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Case {
    std::vector<uint8_t> bytes;
    const char* text;
    int length;
    uint32_t address = 0x1000;
    FlowKind flow = FlowKind::Plain;
    std::optional<uint32_t> target = std::nullopt;
};

Disassembly DisassembleBytes(const std::vector<uint8_t>& bytes, uint32_t address,
                             const SymbolTable* symbols = nullptr) {
    std::vector<uint8_t> code = bytes;
    code.resize(10);
    return Disassemble(code.data(), address, symbols);
}

// Forms whose text objdump builds in its own way, encodings with bits the MPU ignores (printed
// as the instruction the MPU executes, where objdump prints ".word" or an H8SX reading), and
// encodings the MPU refuses.
const Case kCases[] = {
    // objdump's number forms: raw fields for @aa:8, @aa:16 and d:16, ":32" on 24-bit fields,
    // "inc" without a size, push and pop in their MOV form.
    {{0x28, 0x20}, "mov.b\t@0x20:8,r0l", 2},
    {{0x6A, 0x0B, 0xFF, 0x00}, "mov.b\t@0xff00:16,r3l", 4},
    {{0x6B, 0x22, 0x00, 0x0F, 0xEF, 0x10}, "mov.w\t@0xfef10:32,r2", 6},
    {{0x6E, 0xEB, 0xFF, 0xFD}, "mov.b\tr3l,@(0xfffd:16,er6)", 4},
    {{0x78, 0x10, 0x6B, 0xA2, 0x00, 0x12, 0x34, 0x56}, "mov.w\tr2,@(0x123456:32,er1)", 8},
    {{0x01, 0x00, 0x78, 0x90, 0x6B, 0xA2, 0x00, 0x00, 0x00, 0x10}, "mov.l\ter2,@(0x10:32,er1)", 10},
    {{0x01, 0x40, 0x78, 0x10, 0x6B, 0x20, 0x00, 0x12, 0x34, 0x56},
     "ldc\t@(0x123456:32,er1),ccr",
     10},
    {{0x01, 0x40, 0x6B, 0xA0, 0x00, 0x12, 0x34, 0x56}, "stc\tccr,@0x123456:32", 8},
    {{0x0A, 0x05}, "inc\tr5h", 2},
    {{0x1A, 0x0D}, "dec.b\tr5l", 2},
    {{0x0B, 0xDD}, "inc.w\t#2,e5", 2},
    {{0x1B, 0x94}, "subs\t#4,er4", 2},
    {{0x6D, 0xF3}, "mov.w\tr3,@-er7", 2},
    {{0x01, 0x00, 0x6D, 0x73}, "mov.l\t@er7+,er3", 4},
    {{0x7A, 0x05, 0x12, 0x34, 0x56, 0x78}, "mov.l\t#0x12345678,er5", 6},
    {{0x79, 0x20, 0x12, 0x34}, "cmp.w\t#0x1234,r0", 4},
    {{0x01, 0xC0, 0x52, 0x92}, "mulxs.w\te1,er2", 4},
    {{0x51, 0x12}, "divxu.b\tr1h,r2", 2},
    {{0x17, 0xDA}, "exts.w\te2", 2},
    {{0x10, 0xB1}, "shal.l\ter1", 2},
    {{0x70, 0x3A}, "bset\t#0x3,r2l", 2},
    {{0x7C, 0x20, 0x63, 0x10}, "btst\tr1h,@er2", 4},
    {{0x7D, 0x20, 0x67, 0xB0}, "bist\t#0x3,@er2", 4},
    {{0x7F, 0xC6, 0x72, 0x30}, "bclr\t#0x3,@0xc6:8", 4},
    {{0x7B, 0xD4, 0x59, 0x8F}, "eepmov.w", 4},
    {{0x07, 0x85}, "ldc\t#0x85,ccr", 2},
    // Flow of control: objdump's ".+d (target)" and "@@aa (0xaa)"; "0" for no displacement.
    {{0x40, 0xFE}, "bra\t.-2 (0x1000)", 2, 0x1000, FlowKind::Branch, 0x1000},
    {{0x40, 0x00}, "bra\t.0 (0x1002)", 2, 0x1000, FlowKind::Branch, 0x1002},
    {{0x47, 0x34}, "beq\t.+52 (0x1036)", 2, 0x1000, FlowKind::ConditionalBranch, 0x1036},
    {{0x41, 0x10}, "brn\t.+16 (0x1012)", 2, 0x1000, FlowKind::Plain, 0x1012},
    {{0x58, 0xE0, 0x80, 0x00},
     "bgt\t.-32768 (0xff9004)",
     4,
     0x1000,
     FlowKind::ConditionalBranch,
     0xFF9004},
    {{0x55, 0x9E}, "bsr\t.-98 (0xfa0)", 2, 0x1000, FlowKind::Call, 0xFA0},
    {{0x5C, 0x00, 0x01, 0x18}, "bsr\t.+280 (0x111c)", 4, 0x1000, FlowKind::Call, 0x111C},
    {{0x5A, 0x00, 0x11, 0x7E}, "jmp\t@0x117e:24", 4, 0x1000, FlowKind::Branch, 0x117E},
    {{0x5E, 0x00, 0x05, 0xFE}, "jsr\t@0x5fe:24", 4, 0x1000, FlowKind::Call, 0x5FE},
    {{0x59, 0x30}, "jmp\t@er3", 2, 0x1000, FlowKind::Branch},
    {{0x5D, 0x70}, "jsr\t@er7", 2, 0x1000, FlowKind::Call},
    {{0x5F, 0x20}, "jsr\t@@32 (0x20)", 2, 0x1000, FlowKind::Call},
    {{0x54, 0x70}, "rts", 2, 0x1000, FlowKind::Return},
    {{0x56, 0x70}, "rte", 2, 0x1000, FlowKind::ReturnFromException},
    {{0x57, 0x30}, "trapa\t#0x3", 2, 0x1000, FlowKind::Trap},
    {{0x01, 0x80}, "sleep", 2, 0x1000, FlowKind::Sleep},
    // A branch near the top of the address space wraps like the MPU's next fetch.
    {{0x40, 0x10}, "bra\t.+16 (0xa)", 2, 0xFFFFF8, FlowKind::Branch, 0x00000A},
    // Bits the MPU ignores.
    {{0x00, 0xFF}, "nop", 2},
    {{0x54, 0x00}, "rts", 2, 0x1000, FlowKind::Return},
    {{0x02, 0x45}, "stc\tccr,r5h", 2},
    {{0x0A, 0x9A}, "add.l\ter1,er2", 2},
    {{0x0F, 0xFF}, "mov.l\ter7,er7", 2},
    {{0x17, 0xB8}, "neg.l\ter0", 2},
    {{0x57, 0xE5}, "trapa\t#0x2", 2, 0x1000, FlowKind::Trap},
    {{0x58, 0x47, 0xFF, 0xFC}, "bcc\t.-4 (0x1000)", 4, 0x1000, FlowKind::ConditionalBranch, 0x1000},
    {{0x59, 0xB5}, "jmp\t@er3", 2, 0x1000, FlowKind::Branch},
    {{0x70, 0xB2}, "bset\t#0x3,r2h", 2},
    {{0x6A, 0x28, 0x12, 0x0F, 0xEF, 0x10}, "mov.b\t@0xfef10:32,r0l", 6},
    {{0x7B, 0x5C, 0x00, 0x00}, "eepmov.b", 4},
    {{0x7E, 0x20, 0x60, 0x10}, "bset\tr1h,@0x20:8", 4},
    {{0x7C, 0x20, 0x73, 0x3F}, "btst\t#0x3,@er2", 4},
    {{0x01, 0x0F, 0x69, 0x12}, "mov.l\t@er1,er2", 4},
    {{0x01, 0x40, 0x78, 0x9F, 0x00, 0xA0, 0xFF, 0x12, 0x34, 0x56},
     "stc\tccr,@(0x123456:32,er1)",
     10},
    // Odd displacements branch to odd addresses (objdump: "bra/s" or ".word").
    {{0x40, 0x01}, "bra\t.+1 (0x1003)", 2, 0x1000, FlowKind::Branch, 0x1003},
    {{0x46, 0xFF}, "bne\t.-1 (0x1001)", 2, 0x1000, FlowKind::ConditionalBranch, 0x1001},
};

// Encodings the MPU refuses: two bytes as ".word", whatever follows.
const std::vector<uint8_t> kRefused[] = {
    {0x01, 0x40, 0x00, 0x00},                         // LDC / STC prefix without a memory form
    {0x6A, 0x40, 0x12, 0x34},                         // MOVFPE
    {0x6B, 0xC0, 0x12, 0x34},                         // MOVTPE
    {0x79, 0x70, 0x00, 0x00},                         // #xx:16 group beyond AND
    {0x7F, 0x20, 0x63, 0x10},                         // BTST on @aa:8 in the 7F group
    {0x7C, 0x28, 0x63, 0x10},                         // @ERd with a low nibble
    {0x7B, 0x94, 0x59, 0x8F},                         // H8SX MOVMD
    {0x0A, 0x10},                                     // H8SX ADD.W #1
    {0x10, 0x40},                                     // H8S SHLL.B #2
    {0x01, 0x10, 0x6D, 0x70},                         // H8S LDM.L
    {0x78, 0x80, 0x6A, 0x20},                         // d:24 with bit 7 in b1
    {0x01, 0x00, 0x78, 0x10, 0x6B, 0x52, 0, 0, 0, 0}, // d:24 with a mode nibble of 5
};

TEST(Disassembler, TrickyEncodings) {
    for (const Case& c : kCases) {
        Disassembly d = DisassembleBytes(c.bytes, c.address);
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(d.defined);
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.length, c.length);
        EXPECT_EQ(d.address, c.address);
        EXPECT_EQ(int(d.flow), int(c.flow));
        EXPECT_EQ(d.target, c.target);
        for (int i = 0; i < c.length; ++i)
            EXPECT_EQ(d.bytes[i], i < int(c.bytes.size()) ? c.bytes[i] : 0);
    }
}

TEST(Disassembler, RefusedEncodingsAreWords) {
    for (const std::vector<uint8_t>& bytes : kRefused) {
        Disassembly d = DisassembleBytes(bytes, 0x2000);
        char expected[32];
        std::snprintf(expected, sizeof expected, ".word\tH'%x,H'%x", bytes[0], bytes[1]);
        EXPECT_EQ(d.text, expected);
        EXPECT_FALSE(d.defined) << expected;
        EXPECT_EQ(d.length, 2) << expected;
        EXPECT_EQ(int(d.flow), int(FlowKind::Plain)) << expected;
        EXPECT_FALSE(d.target) << expected;
        EXPECT_EQ(d.bytes[0], bytes[0]);
        EXPECT_EQ(d.bytes[1], bytes[1]);
    }
}

// Every encoding of the first two bytes, and for the groups that look further, the operation
// and mode bytes after them: the disassembler recognises exactly what the core's decoder
// executes, with the core's length, and a static target is where the core goes.
TEST(Disassembler, RecognisesExactlyWhatTheCoreExecutes) {
    auto cpu = std::make_unique<H83048F>(16.0);
    // Stores go to memory only: a store into the watchdog's registers must not reset the MPU.
    cpu->IoRegionStart = kImageSize;
    constexpr uint32_t kAt = 0x1000;
    int checked = 0;
    auto check = [&](const uint8_t* code) {
        std::fill(std::begin(cpu->ER), std::end(cpu->ER), 0);
        cpu->ER[7] = 0x0FFF00;
        cpu->PC = kAt;
        cpu->CCR = 0;
        cpu->Fetch = code;
        bool executes = kDecodeTable[code[0]](*cpu) != kUndefined;
        Disassembly d = Disassemble(code, kAt);
        ++checked;
        if (d.defined != executes) {
            ADD_FAILURE() << "bytes " << std::hex << int(code[0]) << " " << int(code[1]) << " "
                          << int(code[2]) << " " << int(code[3]) << " " << int(code[5]) << ": core "
                          << (executes ? "executes" : "refuses") << ", text " << d.text;
            return false;
        }
        if (!executes) return true;
        uint32_t pc = cpu->PC & 0xFFFFFF;
        switch (d.flow) {
        case FlowKind::Plain:
        case FlowKind::Trap:
        case FlowKind::Sleep: EXPECT_EQ(pc, kAt + d.length) << d.text; break;
        case FlowKind::ConditionalBranch:
            EXPECT_TRUE(pc == kAt + d.length || pc == d.target) << d.text;
            break;
        case FlowKind::Branch:
        case FlowKind::Call:
            if (d.target) {
                EXPECT_EQ(pc, *d.target) << d.text;
            }
            break;
        default: break;
        }
        return !::testing::Test::HasFailure();
    };

    const uint8_t tails[][8] = {{0, 0, 0, 0, 0, 0, 0, 0},
                                {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}};
    for (unsigned b0 = 0; b0 < 256; ++b0)
        for (unsigned b1 = 0; b1 < 256; ++b1)
            for (const auto& tail : tails) {
                uint8_t code[10] = {uint8_t(b0), uint8_t(b1)};
                std::copy(std::begin(tail), std::end(tail), code + 2);
                if (!check(code)) return;
            }

    // The groups that examine b2 and beyond.
    const uint8_t prefixes[] = {0x01, 0x6A, 0x6B, 0x78, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F};
    const uint8_t seconds[] = {0x00, 0x05, 0x10, 0x20, 0x40, 0x48, 0x5C,
                               0x80, 0xA0, 0xC0, 0xD0, 0xD4, 0xF0};
    const uint8_t fourths[] = {0x00, 0x12, 0x2A, 0x75, 0x80, 0x92, 0xA5, 0xF3};
    const uint8_t tails6[][6] = {{0x6B, 0x22, 0x00, 0x12, 0x34, 0x56},
                                 {0x6B, 0xA2, 0x00, 0x12, 0x34, 0x56},
                                 {0x00, 0x52, 0x12, 0x34, 0x56, 0x78}};
    for (uint8_t b0 : prefixes)
        for (uint8_t b1 : seconds)
            for (unsigned b2 = 0; b2 < 256; ++b2)
                for (uint8_t b3 : fourths)
                    for (const auto& tail : tails6) {
                        uint8_t code[10] = {b0, b1, uint8_t(b2), b3};
                        std::copy(std::begin(tail), std::end(tail), code + 4);
                        if (!check(code)) return;
                    }
    EXPECT_GT(checked, 500000);
}

TEST(Disassembler, AnnotatesStaticTargetsWithSymbols) {
    SymbolTable symbols;
    symbols.Add({0x0176, "main", true});
    symbols.Add({0x0414, "lcd_init", true});
    symbols.Add({0x0FEF10, "ticks", false});

    EXPECT_EQ(DisassembleBytes({0x5E, 0x00, 0x04, 0x20}, 0x100, &symbols).text,
              "jsr\t@0x420:24 <lcd_init+0xc>");
    EXPECT_EQ(DisassembleBytes({0x46, 0x74}, 0x100, &symbols).text, "bne\t.+116 (0x176) <main>");
    EXPECT_EQ(DisassembleBytes({0x5C, 0x00, 0xFF, 0x00}, 0x200, &symbols).text,
              "bsr\t.-256 (0x104)"); // below every symbol
    // Only targets: data addresses and indirect jumps stay plain.
    EXPECT_EQ(DisassembleBytes({0x6B, 0x22, 0x00, 0x0F, 0xEF, 0x10}, 0x200, &symbols).text,
              "mov.w\t@0xfef10:32,r2");
    EXPECT_EQ(DisassembleBytes({0x5F, 0x20}, 0x200, &symbols).text, "jsr\t@@32 (0x20)");
    SymbolTable none;
    EXPECT_EQ(DisassembleBytes({0x5E, 0x00, 0x04, 0x20}, 0x100, &none).text, "jsr\t@0x420:24");
}

TEST(Disassembler, LineFormat) {
    EXPECT_EQ(FormatDisassemblyLine(DisassembleBytes({0x5E, 0x00, 0x05, 0xFE}, 0x11A)),
              "00011A  5e 00 05 fe  jsr\t@0x5fe:24");
    EXPECT_EQ(FormatDisassemblyLine(
                  DisassembleBytes({0x01, 0x00, 0x78, 0x90, 0x6B, 0xA2, 0, 0, 0, 0x10}, 0xFFFFF6)),
              "FFFFF6  01 00 78 90 6b a2 00 00 00 10  mov.l\ter2,@(0x10:32,er1)");
    EXPECT_EQ(FormatDisassemblyLine(DisassembleBytes({0x6A, 0x40}, 0x2000)),
              "002000  6a 40  .word\tH'6a,H'40");
}

} // namespace
