#pragma once

#include <cstdint>

class H83048F;

// Runs the MPU for `milliseconds` of emulated time in RunSlice(20, false) calls (a shorter
// last call for the remainder). Pacing follows the core's maximum-speed switch.
void RunFor(H83048F& mpu, uint32_t milliseconds);

// Executes instruction by instruction until a SLEEP instruction has executed or `milliseconds`
// of emulated time (in states at the core's clock) have passed. Returns whether SLEEP ran.
bool RunUntilSleep(H83048F& mpu, uint32_t milliseconds);
