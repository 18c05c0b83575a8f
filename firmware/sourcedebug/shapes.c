/* Functions with arguments in registers and on the stack, block scopes, static locals and a
   file-static table, in a second source file. */
#include "shapes.h"

struct shape g_box = {"box", GREEN, {{1, 2}, {4, 6}}, 0};
static const unsigned char s_table[4] = {9, 8, 7, 6};

int area(const struct shape* s) {
    int width = s->corners[1].x - s->corners[0].x;
    int height = s->corners[1].y - s->corners[0].y;
    return width * height;
}

long sum_four(long a, long b, long c, long d) {
    static unsigned short calls;
    long total = a + b;
    calls++;
    {
        long inner = c + d;
        total += inner;
    }
    return total;
}

unsigned short checksum(const unsigned char* data, unsigned char length) {
    register unsigned short sum = 0;
    unsigned char i;
    for (i = 0; i < length; i++) sum = (unsigned short)(sum + data[i] + s_table[i & 3]);
    return sum;
}
