/* Integrated timer unit (ITU) of the H8/3048F: register access and a periodic compare-match
   interrupt. Channels are 0 to 4; the registers are addressed in their 16-Mbyte-mode form,
   which the 1-Mbyte modes reach as well because the upper address bits are not decoded. */
#ifndef FIRMWARE_LIB_ITU_H
#define FIRMWARE_LIB_ITU_H

#define ITU_REG8(low) (*(volatile unsigned char*)(0xFFFF00UL + (low)))
#define ITU_REG16(low) (*(volatile unsigned short*)(0xFFFF00UL + (low)))

/* Shared registers. */
#define ITU_TSTR ITU_REG8(0x60) /* bit n starts channel n */
#define ITU_TSNC ITU_REG8(0x61)
#define ITU_TMDR ITU_REG8(0x62)

/* Channel n's registers, from its base address. */
#define ITU_BASE(ch) ((ch) == 4 ? 0x92 : 0x64 + 10 * (ch))
#define ITU_TCR(ch) ITU_REG8(ITU_BASE(ch) + 0)
#define ITU_TIOR(ch) ITU_REG8(ITU_BASE(ch) + 1)
#define ITU_TIER(ch) ITU_REG8(ITU_BASE(ch) + 2)
#define ITU_TSR(ch) ITU_REG8(ITU_BASE(ch) + 3)
#define ITU_TCNT(ch) ITU_REG16(ITU_BASE(ch) + 4)
#define ITU_GRA(ch) ITU_REG16(ITU_BASE(ch) + 6)
#define ITU_GRB(ch) ITU_REG16(ITU_BASE(ch) + 8)

/* TCR: counter clearing (CCLR1-0) and internal clock (TPSC2-0). Bit 7 reads as 1. */
#define ITU_TCR_RESERVED 0x80
#define ITU_TCR_CLEAR_ON_A 0x20
#define ITU_TCR_CLEAR_ON_B 0x40
#define ITU_CLOCK_PHI 0
#define ITU_CLOCK_PHI_2 1
#define ITU_CLOCK_PHI_4 2
#define ITU_CLOCK_PHI_8 3

/* TSR flags and the TIER enables in the same bit positions; bits 7-3 read as 1. */
#define ITU_IMFA 0x01
#define ITU_IMFB 0x02
#define ITU_OVF 0x04
#define ITU_FLAGS_RESERVED 0xF8

/* Starts channel ch counting the internal clock (ITU_CLOCK_*) with its counter cleared by
   compare match A every `period` counts (2 to 65536) and the IMIA interrupt enabled. Serve it
   with int_imia<ch> and call itu_acknowledge(ch, ITU_IMFA) there. */
void itu_start_periodic(unsigned char ch, unsigned char clock, unsigned long period);

/* Stops channel ch's counter; its registers keep their values. */
void itu_stop(unsigned char ch);

/* Clears the given TSR flags of channel ch, so that the next compare match or overflow
   raises them, and requests its interrupt, again. */
void itu_acknowledge(unsigned char ch, unsigned char flags);

#endif
