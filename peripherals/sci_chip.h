#pragma once

#include <cstdint>

class H83048F;

// The serial channels as the chip runs them, for the chip-exact behaviour: a byte takes its
// frame time on the line. Clearing TDRE hands TDR to the transmitter; when the shift register
// is free TDR moves into it at once and TDRE is set again, otherwise the byte waits in TDR.
// The byte reaches the host port when its frame is complete, and TEND rises when the shift
// register runs empty. A byte from the host takes a frame time to arrive in RDR; if RDRF is
// still set then, the byte is lost and ORER is set. Bytes that the host sent wait in the
// bridge's queue for the line, as they would in the sending UART.

// Register reactions (the chip's register table uses them in place of the model's).
void SciChipControlWritten(H83048F& cpu, int channel, uint8_t value);  // SCRn
void SciChipStatusWritten(H83048F& cpu, int channel, uint32_t& value); // SSRn, may alter it

// A received byte waits in the bridge: the receiver starts taking it in when it is free.
void SciChipByteWaiting(H83048F& cpu, int channel);

void AdvanceSciChip(H83048F& cpu, uint32_t states);
// States until the next frame completes on either channel; 0xFFFFFFFF when the lines are idle.
uint32_t SciChipStatesToNextEvent(const H83048F& cpu);

// Phi states of one frame for SMR and BRR: start bit, 7 or 8 data bits, parity, 1 or 2 stop
// bits, each of 32 x 4^CKS x (BRR + 1) states.
uint32_t SciFrameStates(uint8_t smr, uint8_t brr);
