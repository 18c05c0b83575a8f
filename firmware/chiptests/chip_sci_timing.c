/* Ten bytes sent on SCI1 at 19200 bit/s, 8N1, polled; channel 0 of the timer unit counts phi/8
   meanwhile. The count when TEND rises tells how long the line took. */
#include "lib/itu.h"
#include "lib/sci.h"
#include "results.h"

#define SCI_SSR_TEND 0x04

struct sci_timing_results {
    unsigned short ready;
    unsigned short counts; /* phi/8 counts from the first byte to TEND */
};

volatile struct sci_timing_results results RESULTS;

int main(void) {
    unsigned char i;
    sci_init(1, SCI_SMR_8N1, SCI_BRR_19200_AT_16MHZ);
    ITU_TCR(0) = ITU_CLOCK_PHI_8;
    ITU_TCNT(0) = 0;
    ITU_TSTR |= 1;
    for (i = 0; i < 10; i++)
        sci_putc(1, (unsigned char)('0' + i));
    while (!(SCI_SSR(1) & SCI_SSR_TEND)) {
    }
    results.counts = ITU_TCNT(0);
    results.ready = RESULTS_READY;
    return 0;
}
