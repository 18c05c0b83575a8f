/* Calls for the debugger to step over and out of: a leaf function, a recursive one whose calls
   pass the same call site at several stack depths, and a compare-match interrupt every 200
   states, so that the handler runs in the middle of them. main loops for ever; each round adds
   one to `rounds`. */
#include "lib/itu.h"
#include "runtime/vectors.h"

/* The timer's period in states (debug_calls_chip sets a longer one). */
#ifndef TIMER_PERIOD
#define TIMER_PERIOD 200
#endif

struct debug_results {
    unsigned long ticks;  /* IMIA0 interrupts */
    unsigned long rounds; /* finished rounds of main's loop */
    unsigned short last;  /* the last round's result */
};

volatile struct debug_results results __attribute__((section(".results")));

void int_imia0(void) {
    itu_acknowledge(0, ITU_IMFA);
    results.ticks++;
}

unsigned short __attribute__((noinline)) leaf(unsigned short x) {
    return (unsigned short)(x * 3 + 1);
}

unsigned short __attribute__((noinline)) recurse(unsigned short n) {
    unsigned short below;
    if (n == 0) return leaf(0);
    below = recurse(n - 1);
    return (unsigned short)(below ^ leaf(n));
}

int main(void) {
    itu_start_periodic(0, ITU_CLOCK_PHI, TIMER_PERIOD);
    __asm__ volatile("andc #0x7f,ccr");
    for (;;) {
        results.last = recurse(4);
        results.rounds++;
    }
}
