/* Watchdog timer in interval-timer mode: counting phi/4096, the 8-bit counter overflows every
   256 x 4096 states (65.536 ms at 16 MHz) and requests WOVI instead of resetting the MPU. The
   handler counts the overflows and clears OVF so the next one interrupts again. */
#include "results.h"
#include "runtime/vectors.h"

/* TCSR reads at H'FFA8 and TCNT at H'FFA9, but both are written as one word at H'FFA8 whose
   high byte selects the register: H'A5 for TCSR, H'5A for TCNT. */
#define WDT_TCSR_READ (*(volatile unsigned char*)0xFFFFA8UL)
#define WDT_WRITE (*(volatile unsigned short*)0xFFFFA8UL)
#define WDT_WRITE_TCSR(v) (WDT_WRITE = 0xA500 | (unsigned char)(v))
#define WDT_WRITE_TCNT(v) (WDT_WRITE = 0x5A00 | (unsigned char)(v))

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
    unsigned char tcsr = WDT_TCSR_READ; /* OVF clears when written 0 after being read as 1 */
    WDT_WRITE_TCSR(tcsr & ~TCSR_OVF);
    results.overflows++;
}

int main(void) {
    WDT_WRITE_TCSR(TCSR_RESERVED | TCSR_CKS_4096); /* select the clock while stopped */
    WDT_WRITE_TCNT(0);
    WDT_WRITE_TCSR(TCSR_RESERVED | TCSR_TME | TCSR_CKS_4096);
    enable_interrupts();
    results.ready = RESULTS_READY;
    return 0;
}
