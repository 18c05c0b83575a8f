#pragma once

#include "peripherals/module_state.h"

#include <cstdint>

class H83048F;

// The eleven I/O ports 1 to 9, A and B, by port index 0 to 10. A port is nothing but its data
// direction register (DDR) and data register (DR) in the on-chip register block; port 7 is
// input only and has no DDR.
struct PortRegisterAddresses {
    uint8_t ddr; // low address byte of the DDR, 0 for port 7
    uint8_t dr;  // low address byte of the DR
};
inline constexpr PortRegisterAddresses kPortRegisters[kPortCount] = {
    {0xC0, 0xC2}, {0xC1, 0xC3}, {0xC4, 0xC6}, {0xC5, 0xC7}, {0xC8, 0xCA}, {0xC9, 0xCB},
    {0x00, 0xCE}, {0xCD, 0xCF}, {0xD0, 0xD2}, {0xD1, 0xD3}, {0xD4, 0xD6},
};

// Port indexes of the ports the board uses.
inline constexpr int kPort2 = 1;
inline constexpr int kPort3 = 2;
inline constexpr int kPort4 = 3;
inline constexpr int kPort5 = 4;
inline constexpr int kPort7 = 6;

// The port's direction byte as the MPU sees it: 0 (all inputs) for port 7.
uint8_t PortDirection(const H83048F& cpu, int portIndex);
uint8_t PortData(const H83048F& cpu, int portIndex);

// Reaction to a write of `value` to the DR of port `portIndex`, called by the register dispatch
// before the bus stores the byte: notifies the port's callback when an output bit changes.
void PortDataWritten(H83048F& cpu, int portIndex, uint8_t value);

// Registers the notification for a port; a null function turns it off.
void SetPortCallback(H83048F& cpu, int portIndex, PortCallbackFunction function, void* context);

// The board driving the input pins of a port: DR = (DR AND DDR) OR (inputs AND NOT DDR), written
// straight into the register image without a notification, so output pins keep the level the
// emulated program last wrote. Returns the new DR.
uint8_t MergePortInputs(H83048F& cpu, int portIndex, uint8_t inputs);
