/* Control flow and data layout as compiled code uses them: bit fields, recursion, structure
   copies, switch tables, function pointers, initialised and zeroed data, a trap handler. */
#include "operands.h"
#include "results.h"
#include "runtime/string.h"
#include "runtime/vectors.h"

/* --- Start-up: .data copied from ROM, .bss cleared. --- */
static s32 initialised[4] = {0x11223344L, -5, 0x7FFF, -0x7FFFFFFFL - 1};
static u8 zeroed[64];

static void startup(void) {
    unsigned int i;
    u32 sum = 0;
    for (i = 0; i < COUNT_OF(initialised); ++i)
        put(initialised[i]);
    for (i = 0; i < sizeof zeroed; ++i)
        sum += zeroed[i];
    put(sum);
}

/* --- Bit fields --- */
struct fields {
    unsigned int flag : 1;
    unsigned int small : 3;
    int sfive : 5;
    unsigned int seven : 7;
    int snine : 9;
    unsigned int eleven : 11;
};

static void bit_fields(void) {
    struct fields f;
    s16 i;
    memset(&f, 0, sizeof f);
    for (i = -300; i <= 300; i += 37) {
        f.flag = i;
        f.small = i;
        f.sfive = i;
        f.seven = i;
        f.snine = i;
        f.eleven = i;
        put(f.flag);
        put(f.small);
        put((s32)f.sfive);
        put(f.seven);
        put((s32)f.snine);
        put(f.eleven);
        f.small += 5;
        f.sfive -= 3;
        put(f.small);
        put((s32)f.sfive);
    }
}

/* --- Recursion --- */
static u16 fib(u16 n) {
    return n < 2 ? n : (u16)(fib(n - 1) + fib(n - 2));
}

static u16 ackermann(u16 m, u16 n) {
    if (m == 0) return n + 1;
    if (n == 0) return ackermann(m - 1, 1);
    return ackermann(m - 1, ackermann(m, n - 1));
}

static u32 gcd(u32 a, u32 b) {
    return b == 0 ? a : gcd(b, a % b);
}

static s32 sum_digits(s32 v) {
    return v == 0 ? 0 : v % 10 + sum_digits(v / 10);
}

static void recursion(void) {
    u16 n;
    unsigned int i;
    for (n = 0; n <= 20; ++n)
        put(fib(n));
    put(ackermann(2, 3));
    put(ackermann(3, 3));
    for (i = 0; i + 1 < COUNT_OF(values32); ++i) {
        put(gcd((u32)values32[i], (u32)values32[i + 1]));
        put(sum_digits(values32[i]));
    }
}

/* --- Structure copies --- */
struct record {
    s8 tag;
    s32 id;
    s16 pair[2];
    u8 name[9];
    u32 total;
};

static struct record make_record(s8 tag, s32 id) {
    struct record r;
    unsigned int i;
    r.tag = tag;
    r.id = id;
    r.pair[0] = (s16)id;
    r.pair[1] = (s16)(id >> 16);
    for (i = 0; i < sizeof r.name; ++i)
        r.name[i] = (u8)(tag + i);
    r.total = 0;
    return r;
}

static u32 weigh(struct record r) {
    unsigned int i;
    u32 w = (u32)r.id ^ (u32)(s32)r.tag;
    for (i = 0; i < sizeof r.name; ++i)
        w = w * 31 + r.name[i];
    return w + (u32)(s32)r.pair[0] + (u32)(s32)r.pair[1];
}

static void put_record(const struct record* r) {
    unsigned int i;
    put((s32)r->tag);
    put(r->id);
    put((s32)r->pair[0]);
    put((s32)r->pair[1]);
    for (i = 0; i < sizeof r->name; ++i)
        put(r->name[i]);
    put(r->total);
}

static void struct_copies(void) {
    struct record table[4];
    struct record copy;
    unsigned int i;
    for (i = 0; i < 4; ++i)
        table[i] = make_record((s8)(i * 50 - 70), values32[i * 7]);
    copy = table[2];
    table[2] = table[0];
    table[0] = copy;
    table[3].total = weigh(table[1]);
    for (i = 0; i < 4; ++i)
        put_record(&table[i]);
    put(weigh(copy));
}

/* --- Switch tables --- */
static s16 dense(u16 k) {
    switch (k) {
    case 0: return 3;
    case 1: return -8;
    case 2: return 21;
    case 3: return 0x1234;
    case 4: return -999;
    case 5: return 5;
    case 6: return 1000;
    case 7: return 77;
    case 8: return -1;
    case 9: return 42;
    case 10: return 300;
    case 11: return -300;
    default: return 0x7777;
    }
}

static s16 sparse(s32 k) {
    switch (k) {
    case -0x7FFFFFFFL - 1: return 1;
    case -10: return 2;
    case 7: return 3;
    case 0x10000: return 4;
    case 1000000: return 5;
    case 0x7FFFFFFF: return 6;
    default: return -1;
    }
}

static void switches(void) {
    u16 k;
    unsigned int i;
    for (k = 0; k < 16; ++k)
        put((s32)dense(k));
    put((s32)dense(0xFFFF));
    for (i = 0; i < COUNT_OF(values32); ++i)
        put((s32)sparse(values32[i]));
}

/* --- Function pointers --- */
typedef u32 (*operation)(u32, u32);
static u32 op_add(u32 a, u32 b) {
    return a + b;
}
static u32 op_sub(u32 a, u32 b) {
    return a - b;
}
static u32 op_mul(u32 a, u32 b) {
    return a * b;
}
static u32 op_xor(u32 a, u32 b) {
    return a ^ b;
}
static const operation operations[] = {op_add, op_sub, op_mul, op_xor};

static u32 fold(const s32* v, unsigned int n, operation op) {
    u32 acc = (u32)v[0];
    unsigned int i;
    for (i = 1; i < n; ++i)
        acc = op(acc, (u32)v[i]);
    return acc;
}

static void function_pointers(void) {
    unsigned int i;
    for (i = 0; i < COUNT_OF(operations); ++i)
        put(fold(values32, COUNT_OF(values32), operations[i]));
}

/* --- Sorting through pointers (insertion sort of signed words) --- */
static void sort16(s16* v, unsigned int n) {
    unsigned int i, j;
    for (i = 1; i < n; ++i) {
        s16 x = v[i];
        for (j = i; j > 0 && v[j - 1] > x; --j)
            v[j] = v[j - 1];
        v[j] = x;
    }
}

static void sorting(void) {
    s16 v[COUNT_OF(values16)];
    unsigned int i;
    memcpy(v, values16, sizeof v);
    sort16(v, COUNT_OF(values16));
    for (i = 0; i < COUNT_OF(values16); ++i)
        put((s32)v[i]);
}

/* --- Trap: TRAPA #0 enters int_trap0 through the vector table and returns with RTE. --- */
static volatile u16 traps;
static volatile u32 trap_marker;

void int_trap0(void) {
    traps = traps + 1;
    trap_marker = trap_marker * 3 + 1;
}

static void trap(void) {
    unsigned int i;
    for (i = 0; i < 5; ++i)
        __asm__ volatile("trapa #0");
    put(traps);
    put(trap_marker);
}

int main(void) {
    startup();
    bit_fields();
    recursion();
    struct_copies();
    switches();
    function_pointers();
    sorting();
    trap();
    finish();
    return 0;
}
