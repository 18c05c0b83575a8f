/* The interrupt controller seen from firmware: six scenarios, each writing a marker and the
   codes of the handlers that ran into one log, so the order of events can be compared.
   Handler codes: IMIA0 H'10 + scenario, IMIA1 H'20 + scenario, TRAPA #0 H'30 + scenario;
   markers H'A0 + n. Every handler clears its flag and its enable, so no source requests
   again by itself. */
#include "lib/itu.h"
#include "results.h"
#include "runtime/vectors.h"

#define SYSCR (*(volatile unsigned char*)0xFFFFF2UL)
#define IPRA (*(volatile unsigned char*)0xFFFFF8UL)
#define SYSCR_UE 0x08
#define IPRA_ITU1 0x02

#define LOG_SIZE 40

struct interrupt_results {
    unsigned short ready;
    unsigned char count;
    unsigned char trap_ccr; /* CCR as the TRAPA handler found it */
    unsigned char log[LOG_SIZE];
};

volatile struct interrupt_results results RESULTS;
static volatile unsigned char scenario;

static void note(unsigned char code) {
    if (results.count < LOG_SIZE) results.log[results.count++] = code;
}

static void mask(void) { __asm__ volatile("orc #0x80,ccr"); }
static void unmask(void) { __asm__ volatile("andc #0x7f,ccr"); }

static void delay(void) {
    volatile unsigned int i;
    for (i = 0; i < 300; i++) {
    }
}

/* Compare matches of channel ch every counts + 1 counts, with IMIA enabled or not. Clearing on
   the match lets every scenario see a fresh match, whichever behaviour runs. */
static void arm(unsigned char ch, unsigned short counts, unsigned char enable) {
    ITU_TSTR &= (unsigned char)~(1 << ch);
    ITU_TCR(ch) = ITU_TCR_CLEAR_ON_A | ITU_CLOCK_PHI_8;
    ITU_TCNT(ch) = 0;
    ITU_GRA(ch) = counts;
    itu_acknowledge(ch, ITU_IMFA);
    ITU_TIER(ch) = enable ? ITU_IMFA : 0;
    ITU_TSTR |= (unsigned char)(1 << ch);
}

static void stop(unsigned char ch) {
    ITU_TSTR &= (unsigned char)~(1 << ch);
}

/* Channel 0 matches first, channel 1 later, both with IMIA enabled; then both stop. */
static void match_both(void) {
    arm(0, 10, 1);
    arm(1, 30, 1);
    delay();
    stop(0);
    stop(1);
}

void int_imia0(void) {
    ITU_TIER(0) = 0;
    itu_acknowledge(0, ITU_IMFA);
    note(0x10 + scenario);
    if (scenario == 4) {
        /* Nesting: unmask and let channel 1's match come in. */
        arm(1, 5, 1);
        unmask();
        delay();
        note(0x15);
    } else if (scenario == 5) {
        __asm__ volatile("trapa #0");
        note(0x17);
    }
}

void int_imia1(void) {
    ITU_TIER(1) = 0;
    itu_acknowledge(1, ITU_IMFA);
    note(0x20 + scenario);
}

void int_trap0(void) {
    unsigned char ccr;
    __asm__ volatile("stc ccr,%0l" : "=r"(ccr));
    results.trap_ccr = ccr;
    note(0x30 + scenario);
}

int main(void) {
    /* 1: a match while I is set waits for the mask to open. */
    scenario = 1;
    arm(0, 10, 1);
    delay();
    stop(0);
    note(0xA1);
    unmask();
    note(0xA2);

    /* 2: enabling an interrupt whose flag is already set requests it. */
    scenario = 2;
    arm(0, 10, 0);
    delay();
    stop(0);
    note(0xA3);
    ITU_TIER(0) = ITU_IMFA;
    note(0xA4);

    /* 3: two requests held by the mask; the level-1 one goes first. */
    scenario = 3;
    mask();
    IPRA = IPRA_ITU1;
    match_both();
    note(0xA5);
    unmask();
    note(0xA6);
    IPRA = 0;

    /* 4: a handler that unmasks is interrupted by the next request. */
    scenario = 4;
    arm(0, 10, 1);
    delay();
    stop(0);
    stop(1);

    /* 5: TRAPA inside a handler. */
    scenario = 5;
    arm(0, 10, 1);
    delay();
    stop(0);

    /* 6: with UE clear, I set and UI clear admit level 1 only. */
    scenario = 6;
    mask();
    SYSCR &= (unsigned char)~SYSCR_UE;
    __asm__ volatile("andc #0xbf,ccr"); /* UI := 0 */
    IPRA = IPRA_ITU1;
    match_both();
    note(0xA7);
    unmask();
    note(0xA8);
    IPRA = 0;
    SYSCR |= SYSCR_UE;

    results.ready = RESULTS_READY;
    return 0;
}
