#pragma once

#include <cstdint>

class H83048F;

// The A/D converter: 10-bit successive approximation of the voltages on AN0 to AN7 against a
// 5 V reference, in single mode (one channel once) or scan mode (a group of one to four channels
// over and over). It converts only in the chip-exact behaviour; in the simplified model its
// registers are plain storage and nothing converts.

// Registers: ADDRA to ADDRD (16 bits each, the result in bits 15 to 6), ADCSR and ADCR.
inline constexpr uint8_t kAdcAddra = 0xE0;
inline constexpr uint8_t kAdcAdcsr = 0xE8;
inline constexpr uint8_t kAdcAdcr = 0xE9;

// ADCSR bits.
enum : uint8_t {
    AdcsrAdf = 0x80,  // A/D end flag
    AdcsrAdie = 0x40, // ADI interrupt enable
    AdcsrAdst = 0x20, // A/D start
    AdcsrScan = 0x10, // scan mode
    AdcsrCks = 0x08,  // clock select: conversion in 134 instead of 266 states
    AdcsrChannels = 0x07,
};

inline constexpr uint8_t kAdiVector = 60;

// Conversion times in states (phi) by CKS: the first conversion after ADST is set, and each
// later one of a scan, which needs no start synchronisation.
inline constexpr uint32_t kAdcFirstConversion[2] = {266, 134};
inline constexpr uint32_t kAdcScanConversion[2] = {256, 128};

// The bus's reaction, in the chip's register table, to a write of `size` bytes at register `low`
// (H'E0 to H'E9) of the converter: ADDRA to ADDRD are read-only, ADF can only be cleared,
// ADST starts and stops conversions and ADCR's reserved bits read 1.
void AdcRegistersWritten(H83048F& cpu, uint8_t low, uint32_t& value, int size);

// Hands elapsed states to a conversion in progress: each channel's result goes to its data
// register when its conversion ends; ADF is set at the end of a single conversion or of a scan
// round, requesting ADI while ADIE is set.
void AdvanceAdc(H83048F& cpu, uint32_t states);

// States until the conversion in progress ends, or 0xFFFFFFFF when nothing converts.
uint32_t AdcStatesToNextEvent(const H83048F& cpu);

// The data register value for an input voltage: round(V / 5.0 x 1023) in bits 15 to 6, the input
// clamped to 0 to 5 V.
uint16_t AdcDataValue(double volts);
