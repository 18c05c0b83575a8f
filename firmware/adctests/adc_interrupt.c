/* ADI-driven single mode: the interrupt handler takes each result, clears ADF and starts the
 * next channel, from AN0 to AN7; the main program only waits with interrupts unmasked. */
#include "itutests/results.h"
#include "lib/adc.h"
#include "runtime/vectors.h"

struct interrupt_results {
    unsigned short ready;
    unsigned short interrupts;
    unsigned short value[8];
};

volatile struct interrupt_results results RESULTS;
static volatile unsigned char channel;

static void start(unsigned char ch) {
    ADCSR = (unsigned char)(ADCSR_ADIE | ADCSR_ADST | ch);
}

void int_adi(void) {
    unsigned char ch = channel;
    results.value[ch] = ADDR_OF_CHANNEL(ch);
    ++results.interrupts;
    ADCSR &= (unsigned char)~ADCSR_ADF; /* read 1, write 0 */
    if (ch < 7) {
        channel = (unsigned char)(ch + 1);
        start(channel);
    } else {
        ADCSR = 0; /* done: ADIE off */
    }
}

int main(void) {
    channel = 0;
    enable_interrupts();
    start(0);
    results.ready = RESULTS_READY;
    for (;;)
        ;
}
