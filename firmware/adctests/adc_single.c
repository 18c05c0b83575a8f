/* Polled single mode: converts AN0 to AN7 in turn, AN0-AN3 with CKS = 1 and AN4-AN7 with
 * CKS = 0, and waits for ADF after each start, giving up after a bounded number of polls. It
 * keeps each result and the ADCSR seen at the end, then clears ADF by writing 0 after reading
 * 1. */
#include "itutests/results.h"
#include "lib/adc.h"

#define POLL_LIMIT 5000u

struct single_results {
    unsigned short ready;
    unsigned short timeouts; /* conversions that never ended */
    unsigned short value[8]; /* the data register after each channel */
    unsigned char adcsr[8];  /* ADCSR when ADF was seen, or at the give-up */
};

volatile struct single_results results RESULTS;

int main(void) {
    unsigned char channel;
    for (channel = 0; channel < 8; ++channel) {
        unsigned short polls = 0;
        unsigned char cks = channel < 4 ? ADCSR_CKS : 0;
        ADCSR = (unsigned char)(ADCSR_ADST | cks | channel);
        while (!(ADCSR & ADCSR_ADF) && polls < POLL_LIMIT)
            ++polls;
        results.adcsr[channel] = ADCSR;
        results.value[channel] = ADDR_OF_CHANNEL(channel);
        if (polls >= POLL_LIMIT) {
            ++results.timeouts;
            ADCSR = 0; /* stop it */
        } else {
            ADCSR &= (unsigned char)~ADCSR_ADF;
        }
    }
    results.ready = RESULTS_READY;
    return 0;
}
