#pragma once

#include <cstdint>

class H83048F;

// Timed modules as the chip runs them, for the chip-exact behaviour: every compare match,
// counter clearing and overflow happens at its own state count, and run control asks how far
// it may run before the next one.
//
// The timer unit's counter counts 0 to H'FFFF and overflows to 0; with clearing on a compare
// match it shows the general register's value for one count and is then cleared, so a channel
// clearing on GRA repeats every (GRA + 1) counts. A compare match occurs whenever the counter
// reaches the general register, also after the program rewrote the counter. The watchdog
// overflows after 256 counts and goes on counting from 0.

// Hands `states` elapsed phi states to the timer unit, the watchdog, the serial channels' frames
// and the A/D converter, event by event, then lets received serial bytes join.
void AdvanceChipTimers(H83048F& cpu, uint32_t states);

// States until the next timed event of any module; 0xFFFFFFFF when none is coming.
uint32_t StatesToNextChipEvent(const H83048F& cpu);
