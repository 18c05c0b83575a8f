/* The A/D converter's registers in mode 7 (on-chip register block at H'FFF1C). Each data
 * register holds the 10-bit result in bits 15 to 6. */
#ifndef LIB_ADC_H
#define LIB_ADC_H

#define ADDR(index) (*(volatile unsigned short *)(0xFFFE0 + 2 * (index))) /* ADDRA..ADDRD */
#define ADCSR (*(volatile unsigned char *)0xFFFE8)
#define ADCR (*(volatile unsigned char *)0xFFFE9)

#define ADCSR_ADF 0x80
#define ADCSR_ADIE 0x40
#define ADCSR_ADST 0x20
#define ADCSR_SCAN 0x10
#define ADCSR_CKS 0x08 /* 134 instead of 266 states per conversion */

/* The data register of channel AN0..AN7: ADDRA for AN0 and AN4, ADDRB for AN1 and AN5, ... */
#define ADDR_OF_CHANNEL(channel) ADDR((channel) & 3)

#endif
