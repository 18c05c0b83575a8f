/* CPU-bound workload for the emulator benchmark: CRC-32 over a buffer, an integer sort, a
   recursive function and 32-bit multiply and divide, repeated for ever. The result of each
   round is kept in a RAM word so that nothing is optimised away. Built with BENCH_ROUNDS, it
   stops after that many rounds, for timing a run that ends at SLEEP. */

typedef unsigned char u8;
typedef unsigned int u16;
typedef long s32;
typedef unsigned long u32;

#define BUFFER_SIZE 256
#define SORT_SIZE 64

static u8 buffer[BUFFER_SIZE];
static s32 keys[SORT_SIZE];
volatile u32 checksum;
volatile u32 rounds;

static u32 crc32(const u8* p, u16 n) {
    u32 crc = 0xFFFFFFFFUL;
    while (n--) {
        u16 bit;
        crc ^= *p++;
        for (bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320UL & -(crc & 1));
    }
    return ~crc;
}

static void shell_sort(s32* v, u16 n) {
    u16 gap, i, j;
    for (gap = n / 2; gap > 0; gap /= 2)
        for (i = gap; i < n; ++i) {
            s32 x = v[i];
            for (j = i; j >= gap && v[j - gap] > x; j -= gap)
                v[j] = v[j - gap];
            v[j] = x;
        }
}

static u16 fib(u16 n) {
    return n < 2 ? n : (u16)(fib(n - 1) + fib(n - 2));
}

static u32 mix(u32 seed) {
    u16 i;
    u32 acc = seed;
    for (i = 1; i <= 32; ++i) {
        acc = acc * 1103515245UL + 12345;
        acc ^= acc / (i * 7919UL + 3);
        acc += (s32)acc % 1000003L;
    }
    return acc;
}

int main(void) {
    u32 seed = 1;
    for (;;) {
        u16 i;
        for (i = 0; i < BUFFER_SIZE; ++i) {
            seed = seed * 69069UL + 1;
            buffer[i] = (u8)(seed >> 24);
        }
        for (i = 0; i < SORT_SIZE; ++i)
            keys[i] = (s32)(seed = seed * 69069UL + 1);
        shell_sort(keys, SORT_SIZE);
        checksum = crc32(buffer, BUFFER_SIZE) ^ (u32)keys[0] ^ fib(12) ^ mix(seed);
        rounds = rounds + 1;
#ifdef BENCH_ROUNDS
        /* The finite form returns, and the start-up code sleeps. */
        if (rounds == BENCH_ROUNDS) return 0;
#endif
    }
    return 0;
}
