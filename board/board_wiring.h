#pragma once

#include <cstdint>

class H83048F;
class Sc1602Controller;

// How the mother board's devices meet the MPU's ports:
//   tact switches 1..4  P4.4..P4.7  input, 0 while pressed
//   DIP poles 1..8      P2.0..P2.7  input, 0 for ON
//   LED 1, LED 2        P5.0, P5.1  output, lit while 1
//   LCD E, RS, DB7..4   P3.5, P3.4, P3.3..P3.0
// Switch inputs are written into the DR bytes on input pins only, between run slices.

// Control numbers of the tact switches 1 to 4 and of the DIP switch.
inline constexpr int kTactSwitch1 = 101;
inline constexpr int kTactSwitchCount = 4;
inline constexpr int kDipSwitch = 105;
inline constexpr int kLedCount = 2;

// Tact switch `number` (101..104) pressed or released. Returns the new P4DR.
uint8_t ApplyTactSwitch(H83048F& cpu, int number, bool pressed);

// DIP switch state, bit i set for pole i + 1 ON. Returns the new P2DR.
uint8_t ApplyDipSwitch(H83048F& cpu, uint8_t state);

// All four tact switches released: P4.4..P4.7 of input pins read 1. Returns the new P4DR.
uint8_t ReleaseTactSwitches(H83048F& cpu);

// After the MPU's start-up reset: switches released and DIP all OFF.
void MergeStartupSwitchStates(H83048F& cpu);

// After a reset command: the reset put the port registers to their reset values, so the input
// pins take the switches' states again. The tact switches are re-sent released, the DIP switch
// with its state.
void RestoreSwitchInputs(H83048F& cpu, uint8_t dipState);

// What a port-5 write does to the LEDs: an LED follows its bit only when that output bit
// changes. Bit i of `mask` set means LED i + 1 takes the level of bit i of `levels`.
struct LedUpdate {
    uint8_t mask;
    uint8_t levels;
    bool Updates(int led) const { return mask >> led & 1; }
    bool Lit(int led) const { return levels >> led & 1; }
};
LedUpdate Port5LedUpdate(uint8_t value, uint8_t changed);

// A port-3 write as the LCD module sees it: E on bit 5, RS on bit 4, DB7..DB4 on bits 3..0.
void DriveLcdFromPort3(Sc1602Controller& lcd, uint8_t value);
