/* Watchdog timer in interval-timer mode: counting phi/4096, the 8-bit counter overflows every
   256 x 4096 states (65.536 ms at 16 MHz) and requests WOVI instead of resetting the MPU. The
   handler counts the overflows and clears OVF so the next one interrupts again. */
#include "results.h"
#include "runtime/vectors.h"

#define WDT_TCSR (*(volatile unsigned char*)0xFFFFA8UL)
#define WDT_TCNT (*(volatile unsigned char*)0xFFFFA9UL)

#define TCSR_OVF 0x80
#define TCSR_WT_IT 0x40 /* 1: watchdog-timer mode (reset), 0: interval-timer mode */
#define TCSR_TME 0x20
#define TCSR_RESERVED 0x18
#define TCSR_CKS_4096 0x07

struct wdt_results {
    unsigned short ready;
    unsigned short pad;
    unsigned long overflows; /* WOVI interrupts */
};

volatile struct wdt_results results RESULTS;

void int_wovi(void) {
    unsigned char tcsr = WDT_TCSR; /* OVF is cleared by writing 0 after reading it as 1 */
    WDT_TCSR = tcsr & (unsigned char)~TCSR_OVF;
    results.overflows++;
}

int main(void) {
    WDT_TCSR = TCSR_RESERVED | TCSR_CKS_4096; /* select the clock while stopped */
    WDT_TCNT = 0;
    WDT_TCSR = TCSR_RESERVED | TCSR_TME | TCSR_CKS_4096;
    enable_interrupts();
    results.ready = RESULTS_READY;
    return 0;
}
