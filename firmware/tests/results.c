#include "results.h"

struct result_area results __attribute__((section(".results")));

static void hand_over(void) {
    results.batch = results.batch + 1;
    while (results.taken != results.batch) {
    }
    results.count = 0;
}

void put(unsigned long value) {
    if (results.count == RESULT_BATCH) hand_over();
    results.value[results.count] = value;
    results.count = results.count + 1;
}

void finish(void) {
    hand_over();
    results.done = RESULTS_DONE;
}
