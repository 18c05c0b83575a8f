/* Integer arithmetic as compiled code uses it: 8-, 16- and 32-bit operations, signed and
   unsigned, on every pair of the edge values in operands.h; shifts and divisions by constants.
   The 32-bit multiply, divide and modulo go through the runtime's helpers. */
#include "operands.h"
#include "results.h"

static void put_flags(int lt, int le, int eq, int ne, int ult, int uge, int gt, int ugt) {
    put((unsigned long)(lt | le << 1 | eq << 2 | ne << 3 | ult << 4 | uge << 5 | gt << 6 |
                        ugt << 7));
}

static void pairs8(s8 a, s8 b) {
    u8 ua = (u8)a, ub = (u8)b;
    put((s8)(a + b));
    put((s8)(a - b));
    put((s8)(a * b));
    put((u8)(ua * ub));
    put(ua & ub);
    put(ua | ub);
    put(ua ^ ub);
    put_flags(a<b, a <= b, a == b, a != b, ua<ub, ua >= ub, a> b, ua> ub);
    if (b != 0) {
        put((s8)(a / b));
        put((s8)(a % b));
        put(ua / ub);
        put(ua % ub);
    }
    put((s8)(a << (ub & 7)));
    put((s8)(a >> (ub & 7)));
    put((u8)(ua >> (ub & 7)));
    put((s8)-a);
    put((u8)~ua);
}

static void pairs16(s16 a, s16 b) {
    u16 ua = (u16)a, ub = (u16)b;
    put((s16)(a + b));
    put((s16)(a - b));
    put((s16)(a * b));
    put((u16)(ua * ub));
    put((s32)a * (s32)b);
    put((u32)ua * (u32)ub);
    put(ua & ub);
    put(ua | ub);
    put(ua ^ ub);
    put_flags(a<b, a <= b, a == b, a != b, ua<ub, ua >= ub, a> b, ua> ub);
    if (b != 0) {
        if (!(a == -32767 - 1 && b == -1)) {
            put((s16)(a / b));
            put((s16)(a % b));
        }
        put(ua / ub);
        put(ua % ub);
    }
    put((s16)(a << (ub & 15)));
    put((s16)(a >> (ub & 15)));
    put((u16)(ua >> (ub & 15)));
    put((s16)-a);
    put((u16)~ua);
    put((s32)a + (s32)b);
    put((u32)ua + (u32)ub);
}

static void pairs32(s32 a, s32 b) {
    u32 ua = (u32)a, ub = (u32)b;
    put(ua + ub);
    put(ua - ub);
    put(ua * ub);
    put(ua & ub);
    put(ua | ub);
    put(ua ^ ub);
    put_flags(a<b, a <= b, a == b, a != b, ua<ub, ua >= ub, a> b, ua> ub);
    if (b != 0) {
        if (!(a == -0x7FFFFFFFL - 1 && b == -1)) {
            put(a / b);
            put(a % b);
        }
        put(ua / ub);
        put(ua % ub);
    }
    put(ua << (ub & 31));
    put(a >> (ub & 31));
    put(ua >> (ub & 31));
    put(-ua);
    put(~ua);
    put((s16)ua);
    put((u16)ua);
    put((s8)ua);
}

#define SHIFTS(n)                                                                                  \
    put(ua << n);                                                                                  \
    put(a >> n);                                                                                   \
    put(ua >> n)

static void constants32(s32 a) {
    u32 ua = (u32)a;
    SHIFTS(1);
    SHIFTS(2);
    SHIFTS(3);
    SHIFTS(7);
    SHIFTS(8);
    SHIFTS(9);
    SHIFTS(15);
    SHIFTS(16);
    SHIFTS(17);
    SHIFTS(23);
    SHIFTS(24);
    SHIFTS(25);
    SHIFTS(31);
    put(ua * 10);
    put(ua * 3);
    put(ua * 0x10001UL);
    put(a / 10);
    put(a % 10);
    put(ua / 10);
    put(ua % 10);
    put(a / 3);
    put(a / 16);
    put(a % 16);
    put(ua / 16);
    put(a / 1000);
    put(a / -7);
    put(ua / 0x10000UL);
    put(ua / 0x12345UL);
}

static void constants16(s16 a) {
    u16 ua = (u16)a;
    put((s16)(a * 10));
    put((s16)(a * -3));
    put((s16)(a / 10));
    put((s16)(a % 10));
    put(ua / 10);
    put(ua % 10);
    put((s16)(a / 4));
    put((s16)(a % 4));
    put((s16)(a << 3));
    put((s16)(a >> 3));
    put((u16)(ua >> 9));
}

int main(void) {
    unsigned int i, j;
    for (i = 0; i < COUNT_OF(values8); ++i)
        for (j = 0; j < COUNT_OF(values8); ++j)
            pairs8(values8[i], values8[j]);
    for (i = 0; i < COUNT_OF(values16); ++i) {
        for (j = 0; j < COUNT_OF(values16); ++j)
            pairs16(values16[i], values16[j]);
        constants16(values16[i]);
    }
    for (i = 0; i < COUNT_OF(values32); ++i) {
        for (j = 0; j < COUNT_OF(values32); ++j)
            pairs32(values32[i], values32[j]);
        constants32(values32[i]);
    }
    finish();
    return 0;
}
