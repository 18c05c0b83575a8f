/* Scan mode over AN0 to AN3 with CKS = 1: after each round (ADF set) it copies ADDRA to ADDRD,
 * counts the round and clears ADF, forever; ADST stays set throughout. */
#include "itutests/results.h"
#include "lib/adc.h"

struct scan_results {
    unsigned short ready;
    unsigned short pad;
    unsigned long rounds;
    unsigned short value[4];
    unsigned char adcsr; /* ADCSR as the last round left it */
};

volatile struct scan_results results RESULTS;

int main(void) {
    ADCSR = ADCSR_ADST | ADCSR_SCAN | ADCSR_CKS | 3;
    results.ready = RESULTS_READY;
    for (;;) {
        unsigned char i, adcsr = ADCSR;
        if (!(adcsr & ADCSR_ADF)) continue;
        for (i = 0; i < 4; ++i)
            results.value[i] = ADDR(i);
        results.adcsr = adcsr;
        ++results.rounds;
        ADCSR = (unsigned char)(adcsr & ~ADCSR_ADF);
    }
}
