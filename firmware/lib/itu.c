/* Integrated timer unit: periodic compare-match interrupt. */
#include "itu.h"

void itu_stop(unsigned char ch) { ITU_TSTR &= (unsigned char)~(1 << ch); }

void itu_acknowledge(unsigned char ch, unsigned char flags) {
    /* The chip clears a flag when 0 is written to it after it has been read as 1. */
    unsigned char tsr = ITU_TSR(ch);
    ITU_TSR(ch) = tsr & (unsigned char)~flags;
}

void itu_start_periodic(unsigned char ch, unsigned char clock, unsigned long period) {
    itu_stop(ch);
    ITU_TIER(ch) = ITU_FLAGS_RESERVED; /* no requests while setting up */
    ITU_TCR(ch) = ITU_TCR_RESERVED | ITU_TCR_CLEAR_ON_A | (clock & 3);
    /* The counter runs from 0 through GRA and clears on the next count. */
    ITU_GRA(ch) = (unsigned short)(period - 1);
    ITU_TCNT(ch) = 0;
    itu_acknowledge(ch, ITU_IMFA | ITU_IMFB | ITU_OVF);
    ITU_TIER(ch) = ITU_FLAGS_RESERVED | ITU_IMFA;
    ITU_TSTR |= (unsigned char)(1 << ch);
}
