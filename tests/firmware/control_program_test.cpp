// The control-flow test program (firmware/tests/control.c) against the same computations done
// on the host.

#include "operands.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

// A two's complement field of `bits` bits holding the low bits of v, read back signed.
int32_t SignedField(int32_t v, int bits) {
    // Keeps the low `bits` bits, flips the sign bit and subtracts its weight: v=-300, bits=5 gives
    // 20, 20 ^ 16 = 4, 4 - 16 = -12.
    uint32_t m = uint32_t(v) & ((1u << bits) - 1);
    return int32_t(m ^ (1u << (bits - 1))) - int32_t(1u << (bits - 1));
}

void Startup(ResultList& r) {
    r.SetContext("initialised data and zeroed bss");
    for (s32 v : {s32(0x11223344), s32(-5), s32(0x7FFF), s32(INT32_MIN)})
        r.Put(uint32_t(v));
    // The zeroed variable must read 0 at start.
    r.Put(0);
}

void BitFields(ResultList& r) {
    // i takes 17 values, -300, -263, ..., 292.
    for (int i = -300; i <= 300; i += 37) {
        r.SetContext("bit fields i=" + std::to_string(i));
        uint32_t small = uint32_t(i) & 7;
        int32_t sfive = SignedField(i, 5);
        r.Put(uint32_t(i) & 1);
        r.Put(small);
        r.Put(uint32_t(sfive));
        r.Put(uint32_t(i) & 127);
        r.Put(uint32_t(SignedField(i, 9)));
        r.Put(uint32_t(i) & 0x7FF);
        // The sum wraps in 3 bits: small=6 gives 3.
        r.Put((small + 5) & 7);
        // The difference is wrapped back into 5 bits: -15 - 3 = -18 becomes 14.
        r.Put(uint32_t(SignedField(sfive - 3, 5)));
    }
}

// Results wrap at 16 bits; Fib(20) = 6765 still fits.
u16 Fib(u16 n) {
    return n < 2 ? n : u16(Fib(n - 1) + Fib(n - 2));
}

// Ackermann(2, 3) = 9 and Ackermann(3, 3) = 61.
u16 Ackermann(u16 m, u16 n) {
    if (m == 0) return u16(n + 1);
    if (n == 0) return Ackermann(m - 1, 1);
    return Ackermann(m - 1, Ackermann(m, n - 1));
}

u32 Gcd(u32 a, u32 b) {
    // Gcd(x, 0) is x, and Gcd(0, 0) is 0.
    return b == 0 ? a : Gcd(b, a % b);
}

s32 SumDigits(s32 v) {
    // For negative v, % and / truncate toward zero, so each digit comes out negative: -123 gives
    // -3 - 2 - 1 = -6.
    return v == 0 ? 0 : v % 10 + SumDigits(v / 10);
}

void Recursion(ResultList& r) {
    r.SetContext("recursion");
    for (u16 n = 0; n <= 20; ++n)
        r.Put(Fib(n));
    r.Put(Ackermann(2, 3));
    r.Put(Ackermann(3, 3));
    // Consecutive pairs of values32, one fewer pair than entries.
    for (size_t i = 0; i + 1 < std::size(values32); ++i) {
        r.Put(Gcd(u32(values32[i]), u32(values32[i + 1])));
        r.Put(uint32_t(SumDigits(values32[i])));
    }
}

struct Record {
    s8 tag;
    s32 id;
    s16 pair[2];
    u8 name[9];
    u32 total;
};

Record MakeRecord(s8 tag, s32 id) {
    // pair splits id into its low and high halves; name bytes count up from tag, so tag -70 gives
    // 186, 187, and so on.
    Record r{tag, id, {s16(id), s16(id >> 16)}, {}, 0};
    for (unsigned i = 0; i < sizeof r.name; ++i)
        r.name[i] = u8(tag + i);
    return r;
}

u32 Weigh(const Record& r) {
    // XOR with the sign-extended tag, then a times-31 hash over name, plus both sign-extended
    // halves, all modulo 2^32.
    u32 w = u32(r.id) ^ u32(s32(r.tag));
    for (u8 c : r.name)
        w = w * 31 + c;
    return w + u32(s32(r.pair[0])) + u32(s32(r.pair[1]));
}

void StructCopies(ResultList& r) {
    r.SetContext("structure copies");
    Record table[4];
    for (unsigned i = 0; i < 4; ++i)
        table[i] = MakeRecord(s8(i * 50 - 70), values32[i * 7]);
    // Swaps entries 0 and 2 through copy, which keeps the original entry 2; only entry 3 gets a
    // nonzero total.
    Record copy = table[2];
    table[2] = table[0];
    table[0] = copy;
    table[3].total = Weigh(table[1]);
    for (const Record& t : table) {
        r.Put(uint32_t(s32(t.tag)));
        r.Put(uint32_t(t.id));
        r.Put(uint32_t(s32(t.pair[0])));
        r.Put(uint32_t(s32(t.pair[1])));
        for (u8 c : t.name)
            r.Put(c);
        r.Put(t.total);
    }
    r.Put(Weigh(copy));
}

void Switches(ResultList& r) {
    r.SetContext("switch tables");
    const s16 dense[] = {3, -8, 21, 0x1234, -999, 5, 1000, 77, -1, 42, 300, -300};
    for (unsigned k = 0; k < 16; ++k)
        r.Put(uint32_t(s32(k < std::size(dense) ? dense[k] : 0x7777)));
    r.Put(0x7777);
    for (s32 v : values32) {
        s16 result = -1;
        // Any value not listed keeps -1, put as 0xFFFFFFFF.
        switch (v) {
        case INT32_MIN: result = 1; break;
        case -10: result = 2; break;
        case 7: result = 3; break;
        case 0x10000: result = 4; break;
        case 1000000: result = 5; break;
        case 0x7FFFFFFF: result = 6; break;
        }
        r.Put(uint32_t(s32(result)));
    }
}

void FunctionPointers(ResultList& r) {
    r.SetContext("function pointers");
    u32 (*const operations[])(u32, u32) = {
        [](u32 a, u32 b) { return a + b; }, [](u32 a, u32 b) { return a - b; },
        [](u32 a, u32 b) { return a * b; }, [](u32 a, u32 b) { return a ^ b; }};
    // Each operation folds values32 from left to right, starting from its first element.
    for (auto op : operations) {
        u32 acc = u32(values32[0]);
        for (size_t i = 1; i < std::size(values32); ++i)
            acc = op(acc, u32(values32[i]));
        r.Put(acc);
    }
}

void Sorting(ResultList& r) {
    r.SetContext("insertion sort");
    s16 v[std::size(values16)];
    std::copy(std::begin(values16), std::end(values16), v);
    // Only the ascending signed order is compared, so the host's sort stands in for the program's
    // insertion sort.
    std::sort(std::begin(v), std::end(v));
    for (s16 x : v)
        r.Put(uint32_t(s32(x)));
}

void Trap(ResultList& r) {
    r.SetContext("TRAPA #0 handler");
    u32 marker = 0;
    for (int i = 0; i < 5; ++i)
        marker = marker * 3 + 1;
    r.Put(5);
    r.Put(marker);
}

TEST(ControlProgram, EveryResultMatchesTheHost) {
    // The sections are put in the program's order, which the comparison depends on.
    ResultList expected;
    Startup(expected);
    BitFields(expected);
    Recursion(expected);
    StructCopies(expected);
    Switches(expected);
    FunctionPointers(expected);
    Sorting(expected);
    Trap(expected);
    ExpectResults(expected, RunTestProgram(TEST_CONTROL_MOT));
}

// The vector table holds the start-up code at reset, a handler the program defines, and 0 for
// every source it does not serve.
TEST(ControlProgram, VectorTableHoldsDefinedHandlersOnly) {
    uint32_t reset = RomLong(TEST_CONTROL_MOT, 0x000000);
    EXPECT_GE(reset, 0x000100u);
    EXPECT_LT(reset, 0x020000u);
    // Vector n is the long word at byte n * 4, so TRAPA #0, vector 8, sits at 32 and reset, vector
    // 0, at 0.
    uint32_t trap0 = RomLong(TEST_CONTROL_MOT, 8 * 4);
    EXPECT_GE(trap0, 0x000100u);
    EXPECT_LT(trap0, 0x020000u);
    for (uint32_t vector : {1u, 7u, 9u, 10u, 11u, 20u, 24u, 52u, 60u, 63u})
        EXPECT_EQ(RomLong(TEST_CONTROL_MOT, vector * 4), 0u) << "vector " << vector;
}

} // namespace
