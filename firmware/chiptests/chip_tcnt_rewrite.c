/* A free-running channel whose handler sets the counter back to 0 after each compare match, so
   the counter reaches GRA again 101 counts later without any clearing by the timer itself. */
#include "lib/itu.h"
#include "results.h"
#include "runtime/vectors.h"

struct rewrite_results {
    unsigned short ready;
    unsigned short pad;
    unsigned long matches;
};

volatile struct rewrite_results results RESULTS;

void int_imia0(void) {
    itu_acknowledge(0, ITU_IMFA);
    ITU_TCNT(0) = 0;
    results.matches++;
}

int main(void) {
    ITU_TCR(0) = ITU_CLOCK_PHI_8; /* no clearing */
    ITU_GRA(0) = 100;
    ITU_TIER(0) = ITU_IMFA;
    ITU_TSTR |= 1;
    enable_interrupts();
    results.ready = RESULTS_READY;
    return 0;
}
