/* Counter overflow and clearing. Channel 2 runs free at phi/8 and interrupts on each overflow;
   channel 3 counts phi/8 and is cleared by compare match B at 3000 counts, with compare match A
   at 1000 counts on the way. The main loop watches both counters for the highest value they
   show: a free-running counter overflows on reaching H'FFFF and so never shows it, and a
   counter cleared by GRB never reaches GRB. */
#include "lib/itu.h"
#include "results.h"
#include "runtime/vectors.h"

struct counter_results {
    unsigned short ready;
    unsigned short max_tcnt2;  /* highest TCNT2 seen */
    unsigned short max_tcnt3;  /* highest TCNT3 seen */
    unsigned short pad;
    unsigned long overflows2;  /* OVI2 interrupts */
    unsigned long matches3a;   /* IMIA3 interrupts */
    unsigned long matches3b;   /* IMIB3 interrupts */
};

volatile struct counter_results results RESULTS;

void int_ovi2(void) {
    itu_acknowledge(2, ITU_OVF);
    results.overflows2++;
}

void int_imia3(void) {
    itu_acknowledge(3, ITU_IMFA);
    results.matches3a++;
}

void int_imib3(void) {
    itu_acknowledge(3, ITU_IMFB);
    results.matches3b++;
}

int main(void) {
    ITU_TCR(2) = ITU_TCR_RESERVED | ITU_CLOCK_PHI_8;
    ITU_TCNT(2) = 0;
    ITU_TIER(2) = ITU_FLAGS_RESERVED | ITU_OVF;

    ITU_TCR(3) = ITU_TCR_RESERVED | ITU_TCR_CLEAR_ON_B | ITU_CLOCK_PHI_8;
    ITU_GRA(3) = 1000;
    ITU_GRB(3) = 3000;
    ITU_TCNT(3) = 0;
    ITU_TIER(3) = ITU_FLAGS_RESERVED | ITU_IMFA | ITU_IMFB;

    ITU_TSTR |= (1 << 2) | (1 << 3);
    enable_interrupts();
    results.ready = RESULTS_READY;

    for (;;) {
        unsigned short t2 = ITU_TCNT(2);
        unsigned short t3 = ITU_TCNT(3);
        if (t2 > results.max_tcnt2) results.max_tcnt2 = t2;
        if (t3 > results.max_tcnt3) results.max_tcnt3 = t3;
    }
}
