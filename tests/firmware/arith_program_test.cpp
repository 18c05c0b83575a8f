// The arithmetic test program (firmware/tests/arith.c) against the same operations done on
// the host with the H8/300H's C types: int is 16 bits there, so every 8- and 16-bit result is
// computed here in a wider type and truncated the way the 16-bit int truncates it.

#include "operands.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Formats v in upper-case hexadecimal with a 0x prefix, e.g. 255 gives "0xFF"; 16 bytes hold the
// prefix, at most 8 digits and the terminator.
std::string Hex(uint32_t v) {
    char text[16];
    snprintf(text, sizeof text, "0x%X", unsigned(v));
    return text;
}

void PutFlags(ResultList& r, bool lt, bool le, bool eq, bool ne, bool ult, bool uge, bool gt,
              bool ugt) {
    // Packs the eight comparisons into bits 0 to 7 in argument order; for a=1, b=2 bits 0, 1, 3
    // and 4 are set, giving 0x1B.
    r.Put(uint32_t(lt | le << 1 | eq << 2 | ne << 3 | ult << 4 | uge << 5 | gt << 6 | ugt << 7));
}

void Pairs8(ResultList& r, s8 a, s8 b) {
    r.SetContext("8-bit a=" + std::to_string(a) + " b=" + std::to_string(b));
    u8 ua = u8(a), ub = u8(b);
    // Signed results go through s8 and are sign-extended into 32 bits, e.g. a=b=100 gives s8(200)
    // = -56, put as 0xFFFFFFC8; unsigned ones go through u8 and are zero-extended.
    r.Put(uint32_t(s8(a + b)));
    r.Put(uint32_t(s8(a - b)));
    r.Put(uint32_t(s8(a * b)));
    r.Put(u8(ua * ub));
    r.Put(ua & ub);
    r.Put(ua | ub);
    r.Put(ua ^ ub);
    PutFlags(r, a<b, a <= b, a == b, a != b, ua<ub, ua >= ub, a> b, ua> ub);
    if (b != 0) {
        // The promoted int arithmetic lets -128 / -1 give 128, which s8 wraps back to -128, so
        // unlike the wider sizes no pair is skipped.
        r.Put(uint32_t(s8(a / b)));
        r.Put(uint32_t(s8(a % b)));
        r.Put(ua / ub);
        r.Put(ua % ub);
    }
    // Counts come from the low 3 bits of b, so b=-1 shifts by 7.
    r.Put(uint32_t(s8(a << (ub & 7))));
    r.Put(uint32_t(s8(a >> (ub & 7))));
    r.Put(u8(ua >> (ub & 7)));
    r.Put(uint32_t(s8(-a)));
    r.Put(u8(~ua));
}

void Pairs16(ResultList& r, s16 a, s16 b) {
    r.SetContext("16-bit a=" + std::to_string(a) + " b=" + std::to_string(b));
    u16 ua = u16(a), ub = u16(b);
    r.Put(uint32_t(s16(a + b)));
    r.Put(uint32_t(s16(a - b)));
    r.Put(uint32_t(s16(a * b)));
    // The product is taken in uint32_t because 0xFFFF * 0xFFFF promoted to int would not fit.
    r.Put(u16(uint32_t(ua) * ub));
    // Full 32-bit products of 16-bit operands, signed and unsigned.
    r.Put(uint32_t(s32(a) * s32(b)));
    r.Put(u32(ua) * u32(ub));
    r.Put(ua & ub);
    r.Put(ua | ub);
    r.Put(ua ^ ub);
    PutFlags(r, a<b, a <= b, a == b, a != b, ua<ub, ua >= ub, a> b, ua> ub);
    if (b != 0) {
        // This pair puts no signed quotient or remainder, so the values after it line up only if
        // the program leaves the same two out.
        if (!(a == INT16_MIN && b == -1)) {
            r.Put(uint32_t(s16(a / b)));
            r.Put(uint32_t(s16(a % b)));
        }
        r.Put(ua / ub);
        r.Put(ua % ub);
    }
    r.Put(uint32_t(s16(a << (ub & 15))));
    r.Put(uint32_t(s16(a >> (ub & 15))));
    r.Put(u16(ua >> (ub & 15)));
    r.Put(uint32_t(s16(-a)));
    r.Put(u16(~ua));
    // Sums widened to 32 bits: 32767 + 1 gives 32768 here, where the 16-bit sum above gives
    // 0xFFFF8000.
    r.Put(uint32_t(s32(a) + s32(b)));
    r.Put(u32(ua) + u32(ub));
}

void Pairs32(ResultList& r, s32 a, s32 b) {
    r.SetContext("32-bit a=" + Hex(uint32_t(a)) + " b=" + Hex(uint32_t(b)));
    u32 ua = u32(a), ub = u32(b);
    r.Put(ua + ub);
    r.Put(ua - ub);
    r.Put(ua * ub);
    r.Put(ua & ub);
    r.Put(ua | ub);
    r.Put(ua ^ ub);
    PutFlags(r, a<b, a <= b, a == b, a != b, ua<ub, ua >= ub, a> b, ua> ub);
    if (b != 0) {
        if (!(a == INT32_MIN && b == -1)) {
            r.Put(uint32_t(a / b));
            r.Put(uint32_t(a % b));
        }
        r.Put(ua / ub);
        r.Put(ua % ub);
    }
    r.Put(ua << (ub & 31));
    r.Put(uint32_t(a >> (ub & 31)));
    r.Put(ua >> (ub & 31));
    r.Put(-ua);
    r.Put(~ua);
    // Truncations of a 32-bit value: 0x12348765 gives 0xFFFF8765 through s16, 0x8765 through u16
    // and 0x65 through s8.
    r.Put(uint32_t(s16(ua)));
    r.Put(u16(ua));
    r.Put(uint32_t(s8(ua)));
}

void Constants32(ResultList& r, s32 a) {
    r.SetContext("32-bit constants a=" + Hex(uint32_t(a)));
    u32 ua = u32(a);
    // Each count puts three values: left shift, arithmetic right shift and logical right shift;
    // a=-16 with n=1 gives 0xFFFFFFE0, 0xFFFFFFF8, 0x7FFFFFF8.
    for (int n : {1, 2, 3, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31}) {
        r.Put(ua << n);
        r.Put(uint32_t(a >> n));
        r.Put(ua >> n);
    }
    r.Put(ua * 10);
    r.Put(ua * 3);
    r.Put(ua * 0x10001u);
    // Signed division truncates toward zero, so -25 gives -2 and remainder -5.
    r.Put(uint32_t(a / 10));
    r.Put(uint32_t(a % 10));
    r.Put(ua / 10);
    r.Put(ua % 10);
    r.Put(uint32_t(a / 3));
    // For negative a this differs from ua / 16: -17 / 16 is -1 with remainder -1.
    r.Put(uint32_t(a / 16));
    r.Put(uint32_t(a % 16));
    r.Put(ua / 16);
    r.Put(uint32_t(a / 1000));
    r.Put(uint32_t(a / -7));
    r.Put(ua / 0x10000u);
    r.Put(ua / 0x12345u);
}

void Constants16(ResultList& r, s16 a) {
    r.SetContext("16-bit constants a=" + std::to_string(a));
    u16 ua = u16(a);
    // The product is truncated to 16 bits: 10000 * 10 = 0x186A0 keeps 0x86A0, i.e. -31072, put as
    // 0xFFFF86A0.
    r.Put(uint32_t(s16(a * 10)));
    r.Put(uint32_t(s16(a * -3)));
    r.Put(uint32_t(s16(a / 10)));
    r.Put(uint32_t(s16(a % 10)));
    r.Put(ua / 10);
    r.Put(ua % 10);
    r.Put(uint32_t(s16(a / 4)));
    r.Put(uint32_t(s16(a % 4)));
    r.Put(uint32_t(s16(a << 3)));
    r.Put(uint32_t(s16(a >> 3)));
    // 0xFFFF >> 9 gives 0x7F.
    r.Put(u16(ua >> 9));
}

// The order fixes the stream: the whole 8-bit grid, then each 16-bit a with its row of pairs
// followed by its constants, then the same for 32 bits; it must match the program's output value
// for value.
ResultList ExpectedArithmetic() {
    ResultList r;
    for (s8 a : values8)
        for (s8 b : values8)
            Pairs8(r, a, b);
    for (s16 a : values16) {
        for (s16 b : values16)
            Pairs16(r, a, b);
        Constants16(r, a);
    }
    for (s32 a : values32) {
        for (s32 b : values32)
            Pairs32(r, a, b);
        Constants32(r, a);
    }
    return r;
}

TEST(ArithmeticProgram, EveryResultMatchesTheHost) {
    ResultList expected = ExpectedArithmetic();
    ExpectResults(expected, RunTestProgram(TEST_ARITH_MOT));
}

} // namespace
