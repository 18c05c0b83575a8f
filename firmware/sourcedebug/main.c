/* A program for source-level debugging: globals of every kind of type, recursion, a function
   pointer and a timer interrupt whose handler runs while main waits for it. */
#include "lib/itu.h"
#include "runtime/vectors.h"
#include "shapes.h"

struct point g_pt = {3, -4};
int g_count = 46;
signed char g_neg = -4;
short g_arr[5] = {-3, -2, 1, 6, 13};
enum color g_color = BLUE;
char g_letter = 'A';
struct point* g_ptr = &g_pt;
unsigned char g_matrix[2][3] = {{1, 2, 3}, {4, 5, 6}};
union word g_word;
shape_fn g_fn = area;
unsigned long g_big = 305419896UL;
long g_results[3];
static volatile unsigned short s_ticks;

int fact(int n) {
    if (n <= 1)
        return 1;
    return n * fact(n - 1);
}

void int_imia0(void) {
    itu_acknowledge(0, ITU_IMFA);
    s_ticks++;
}

int main(void) {
    int local = 7;
    struct point here = {1, 2};
    itu_start_periodic(0, ITU_CLOCK_PHI, 400);
    __asm__ volatile("andc #0x7f,ccr");
    while (s_ticks < 3) {
    }
    itu_stop(0);
    g_word.whole = 0x1234;
    g_results[0] = fact(5);
    g_results[1] = sum_four(1, 2, 3, local);
    g_results[2] = g_fn(&g_box) + checksum(g_matrix[1], 3) + here.x;
    g_count = (int)g_results[0] + here.y;
    return 0;
}
