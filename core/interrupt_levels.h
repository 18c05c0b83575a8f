#pragma once

#include <cstdint>

class H83048F;

// The H8/3048F's own interrupt controller, used by the chip-exact behaviour. A source requests
// for as long as its flag and its enable bit are both set; a request is accepted when the CCR
// mask (I, and UI when SYSCR.UE is clear) lets its priority level through. Level 1 (its IPRA or
// IPRB bit set) goes before level 0, and within a level the vector order is the priority.

enum class InterruptScan : uint8_t {
    Quiet,    // no source requests
    Masked,   // a source requests, but the mask holds it back
    Accepted, // exception processing has started
};

// Takes a pending trap, or else the highest-priority request that the mask lets through.
InterruptScan ServeChipInterrupts(H83048F& cpu);

// The vector of the request that would be accepted now, 0 when none (for tests and windows).
uint8_t AcceptableChipInterrupt(const H83048F& cpu);

// Whether the chip's mask would hold back a request of `vector` now (CCR I, UI with SYSCR.UE
// clear, and the source's priority level).
bool ChipHoldsBack(const H83048F& cpu, uint8_t vector);
