/* Interrupt handlers of the H8/3048F firmware runtime. Define the ones a firmware serves, for
   example   void int_imia0(void) { ... }   after including this header: the attribute makes the
   compiler save the registers the handler uses and return with RTE, and the definition lands in
   the vector table (vectors.s). */
#ifndef FIRMWARE_RUNTIME_VECTORS_H
#define FIRMWARE_RUNTIME_VECTORS_H

void int_nmi(void) __attribute__((interrupt_handler));
void int_trap0(void) __attribute__((interrupt_handler));
void int_trap1(void) __attribute__((interrupt_handler));
void int_trap2(void) __attribute__((interrupt_handler));
void int_trap3(void) __attribute__((interrupt_handler));
void int_irq0(void) __attribute__((interrupt_handler));
void int_irq1(void) __attribute__((interrupt_handler));
void int_irq2(void) __attribute__((interrupt_handler));
void int_irq3(void) __attribute__((interrupt_handler));
void int_irq4(void) __attribute__((interrupt_handler));
void int_irq5(void) __attribute__((interrupt_handler));
void int_wovi(void) __attribute__((interrupt_handler));
void int_cmi(void) __attribute__((interrupt_handler));
void int_imia0(void) __attribute__((interrupt_handler));
void int_imib0(void) __attribute__((interrupt_handler));
void int_ovi0(void) __attribute__((interrupt_handler));
void int_imia1(void) __attribute__((interrupt_handler));
void int_imib1(void) __attribute__((interrupt_handler));
void int_ovi1(void) __attribute__((interrupt_handler));
void int_imia2(void) __attribute__((interrupt_handler));
void int_imib2(void) __attribute__((interrupt_handler));
void int_ovi2(void) __attribute__((interrupt_handler));
void int_imia3(void) __attribute__((interrupt_handler));
void int_imib3(void) __attribute__((interrupt_handler));
void int_ovi3(void) __attribute__((interrupt_handler));
void int_imia4(void) __attribute__((interrupt_handler));
void int_imib4(void) __attribute__((interrupt_handler));
void int_ovi4(void) __attribute__((interrupt_handler));
void int_dend0a(void) __attribute__((interrupt_handler));
void int_dend0b(void) __attribute__((interrupt_handler));
void int_dend1a(void) __attribute__((interrupt_handler));
void int_dend1b(void) __attribute__((interrupt_handler));
void int_eri0(void) __attribute__((interrupt_handler));
void int_rxi0(void) __attribute__((interrupt_handler));
void int_txi0(void) __attribute__((interrupt_handler));
void int_tei0(void) __attribute__((interrupt_handler));
void int_eri1(void) __attribute__((interrupt_handler));
void int_rxi1(void) __attribute__((interrupt_handler));
void int_txi1(void) __attribute__((interrupt_handler));
void int_tei1(void) __attribute__((interrupt_handler));
void int_adi(void) __attribute__((interrupt_handler));

#endif
