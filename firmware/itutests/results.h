/* Where the timer test programs leave what they counted: the .results section, which the
   linker places at the start of RAM (H'0FEF10) and the start-up code zeroes. */
#ifndef FIRMWARE_ITUTESTS_RESULTS_H
#define FIRMWARE_ITUTESTS_RESULTS_H

#define RESULTS __attribute__((section(".results")))

/* Written by main once the timers are set up, so a reader can tell a program that never ran
   from one that counted nothing. */
#define RESULTS_READY 0x5AA5

/* The chip starts with interrupts masked (CCR I set). */
static inline void enable_interrupts(void) { __asm__ volatile("andc #0x7f,ccr"); }

#endif
