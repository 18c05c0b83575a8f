// The A/D converter in the chip-exact behaviour, driven through the bus writes a program makes and
// the states handed to it: conversion times by CKS, results, single and scan mode, ADF, ADI.
// Without the chip-exact behaviour its registers are plain storage (io_registers_test.cpp).

#include "core/h83048f.h"
#include "core/interrupt_levels.h"
#include "peripherals/adc.h"
#include "peripherals/chip_timing.h"

#include <gtest/gtest.h>

namespace {

class AdcTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cpu.ChipExactRequested = true;
        cpu.Reset();
    }
    void Write8(uint8_t low, uint8_t v) { cpu.Write8(cpu.IoAddress(low), v); }
    uint8_t Adcsr() const { return cpu.IoByte(kAdcAdcsr); }
    uint16_t Addr(int index) const { return cpu.IoWord(uint8_t(kAdcAddra + 2 * index)); }
    // Whether the converter requests ADI: the chip's controller reads the request as the level
    // of ADF and ADIE (the mask opened to look).
    bool RequestsAdi() {
        uint8_t ccr = cpu.CCR;
        cpu.CCR = 0;
        bool requesting = AcceptableChipInterrupt(cpu) == kAdiVector;
        cpu.CCR = ccr;
        return requesting;
    }

    H83048F cpu{16.0};
};

TEST_F(AdcTest, SingleConversionEndsAfterItsConversionTime) {
    struct Case {
        uint8_t adcsr;
        uint32_t states;
    } const cases[] = {
        {AdcsrAdst | 2, 266},
        {AdcsrAdst | AdcsrCks | 2, 134},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.states);
        cpu.Reset();
        cpu.AnalogVoltages[2] = 2.5;
        Write8(kAdcAdcsr, c.adcsr);
        EXPECT_EQ(AdcStatesToNextEvent(cpu), c.states);
        AdvanceAdc(cpu, c.states - 1);
        EXPECT_EQ(AdcStatesToNextEvent(cpu), 1u);
        EXPECT_EQ(Adcsr(), c.adcsr) << "converting: ADST stays 1";
        EXPECT_EQ(Addr(2), 0x0000);
        AdvanceAdc(cpu, 1);
        EXPECT_EQ(Adcsr(), (c.adcsr & ~AdcsrAdst) | AdcsrAdf);
        EXPECT_EQ(Addr(2), 512 << 6);
        EXPECT_EQ(AdcStatesToNextEvent(cpu), 0xFFFFFFFFu);
        EXPECT_FALSE(RequestsAdi()) << "ADIE clear";
    }
}

TEST_F(AdcTest, ResultIsTheRoundedTenBitValueInTheUpperBits) {
    struct Case {
        double volts;
        uint16_t value;
    } const cases[] = {
        {0.0, 0},    {5.0, 1023}, {2.5, 512},    // 511.5 rounds up
        {1.0, 205},                              // 204.6
        {0.0024, 0}, {0.0025, 1}, {4.995, 1022}, // 1021.98
        {-1.0, 0},                               // clamped to the input range
        {7.0, 1023},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volts);
        EXPECT_EQ(AdcDataValue(c.volts), uint16_t(c.value << 6));
    }
}

// AN0 and AN4 go to ADDRA, AN1 and AN5 to ADDRB, and so on.
TEST_F(AdcTest, EachChannelGoesToItsDataRegister) {
    for (int channel = 0; channel < 8; ++channel) {
        SCOPED_TRACE(channel);
        cpu.Reset();
        for (int i = 0; i < 8; ++i)
            cpu.AnalogVoltages[i] = 0.5 * (i + 1);
        Write8(kAdcAdcsr, uint8_t(AdcsrAdst | channel));
        AdvanceAdc(cpu, 266);
        for (int index = 0; index < 4; ++index)
            EXPECT_EQ(Addr(index), index == (channel & 3) ? AdcDataValue(0.5 * (channel + 1)) : 0);
    }
}

TEST_F(AdcTest, ScanModeConvertsItsGroupRoundAfterRound) {
    for (int i = 0; i < 8; ++i)
        cpu.AnalogVoltages[i] = 0.25 * i;
    // AN4 to AN6, ADI enabled, CKS = 0.
    const uint8_t adcsr = AdcsrAdie | AdcsrAdst | AdcsrScan | 0x06;
    Write8(kAdcAdcsr, adcsr);
    AdvanceAdc(cpu, 266 + 256 - 1);
    EXPECT_EQ(Addr(0), AdcDataValue(1.0));
    EXPECT_EQ(Addr(1), 0) << "AN5 ends 256 states after AN4";
    AdvanceAdc(cpu, 1);
    EXPECT_EQ(Addr(1), AdcDataValue(1.25));
    EXPECT_EQ(Adcsr(), adcsr) << "ADF waits for the end of the round";
    AdvanceAdc(cpu, 256);
    EXPECT_EQ(Addr(2), AdcDataValue(1.5));
    EXPECT_EQ(Addr(3), 0) << "AN7 is not in the group";
    EXPECT_EQ(Adcsr(), adcsr | AdcsrAdf) << "ADST stays 1";
    EXPECT_TRUE(RequestsAdi());

    // The next round takes the new voltages; ADF, still 1, keeps requesting.
    cpu.AnalogVoltages[4] = 5.0;
    AdvanceAdc(cpu, 3 * 256);
    EXPECT_EQ(Addr(0), AdcDataValue(5.0));
    EXPECT_TRUE(RequestsAdi());
    // Cleared, ADF and the request rise again at the end of the next round.
    Write8(kAdcAdcsr, adcsr);
    EXPECT_EQ(Adcsr(), adcsr);
    EXPECT_FALSE(RequestsAdi());
    AdvanceAdc(cpu, 3 * 256);
    EXPECT_EQ(Adcsr(), adcsr | AdcsrAdf);
    EXPECT_TRUE(RequestsAdi());

    // A long span (a late slice) ends in the same phase as many short ones.
    AdvanceAdc(cpu, 0xFFFFFFFFu);
    EXPECT_EQ(AdcStatesToNextEvent(cpu), 256 - 0xFFFFFFFFu % 256);
    // Clearing ADST stops the scan.
    Write8(kAdcAdcsr, 0x00);
    EXPECT_EQ(AdcStatesToNextEvent(cpu), 0xFFFFFFFFu);
}

TEST_F(AdcTest, ScanTimesFollowCks) {
    cpu.AnalogVoltages[1] = 1.0;
    Write8(kAdcAdcsr, AdcsrAdst | AdcsrScan | AdcsrCks | 0x01); // AN0 and AN1
    AdvanceAdc(cpu, 134);
    EXPECT_EQ(AdcStatesToNextEvent(cpu), 128u);
    AdvanceAdc(cpu, 128);
    EXPECT_EQ(Addr(1), AdcDataValue(1.0));
    EXPECT_TRUE(Adcsr() & AdcsrAdf);
}

TEST_F(AdcTest, FlagAndRegisterWriteRules) {
    // ADF cannot be set by the program.
    Write8(kAdcAdcsr, AdcsrAdf | AdcsrAdie);
    EXPECT_EQ(Adcsr(), AdcsrAdie);
    // ADI on the end of a conversion while ADIE is set; ADF cleared by a 0 written.
    cpu.AnalogVoltages[0] = 3.0;
    Write8(kAdcAdcsr, AdcsrAdie | AdcsrAdst);
    AdvanceAdc(cpu, 266);
    EXPECT_EQ(Adcsr(), AdcsrAdf | AdcsrAdie);
    EXPECT_TRUE(RequestsAdi());
    Write8(kAdcAdcsr, AdcsrAdf | AdcsrAdie); // a 1 keeps it
    EXPECT_EQ(Adcsr(), AdcsrAdf | AdcsrAdie);
    Write8(kAdcAdcsr, AdcsrAdie);
    EXPECT_EQ(Adcsr(), AdcsrAdie);

    // The data registers are read-only, in byte, word and longword writes.
    const uint16_t result = Addr(0);
    cpu.Write8(cpu.IoAddress(kAdcAddra + 1), 0x3F);
    cpu.Write16(cpu.IoAddress(kAdcAddra), 0x1234);
    cpu.Write32(cpu.IoAddress(kAdcAddra + 2), 0x12345678);
    EXPECT_EQ(Addr(0), result);
    EXPECT_EQ(Addr(1), 0);
    EXPECT_EQ(Addr(2), 0);
    // ADCR's reserved bits read 1; a word write at ADCSR reaches both registers.
    Write8(kAdcAdcr, 0x00);
    EXPECT_EQ(cpu.IoByte(kAdcAdcr), 0x7F);
    cpu.Write16(cpu.IoAddress(kAdcAdcsr), uint16_t((AdcsrAdst | AdcsrCks) << 8 | 0x80));
    EXPECT_EQ(cpu.IoByte(kAdcAdcr), 0xFF);
    EXPECT_EQ(AdcStatesToNextEvent(cpu), 134u);

    // A conversion stopped by clearing ADST delivers nothing.
    cpu.AnalogVoltages[0] = 1.0;
    Write8(kAdcAdcsr, 0x00);
    AdvanceAdc(cpu, 1000);
    EXPECT_EQ(Addr(0), result);
    EXPECT_EQ(Adcsr(), 0x00);
}

// A reset stops a conversion and returns the registers to their reset values.
TEST_F(AdcTest, ResetStopsTheConverter) {
    Write8(kAdcAdcsr, AdcsrAdst | AdcsrScan);
    AdvanceAdc(cpu, 100);
    cpu.Reset();
    EXPECT_EQ(AdcStatesToNextEvent(cpu), 0xFFFFFFFFu);
    EXPECT_EQ(Adcsr(), 0x00);
    EXPECT_EQ(cpu.IoByte(kAdcAdcr), 0x7F);
}

// Through the run loop's hand-off of elapsed states, only the chip-exact behaviour converts; the
// register values that a program writes without starting a conversion are alike in both.
TEST(AdcBehaviours, OnlyTheChipExactBehaviourConverts) {
    for (bool chipExact : {false, true}) {
        SCOPED_TRACE(chipExact ? "chip-exact" : "simplified");
        H83048F cpu(16.0);
        cpu.ChipExactRequested = chipExact;
        cpu.Reset();
        EXPECT_EQ(cpu.IoByte(kAdcAdcsr), 0x00);
        EXPECT_EQ(cpu.IoByte(kAdcAdcr), 0x7F);
        for (uint8_t value : {0x4B, 0x17, 0x00}) {
            cpu.Write8(cpu.IoAddress(kAdcAdcsr), value);
            EXPECT_EQ(cpu.IoByte(kAdcAdcsr), value);
        }
        cpu.AnalogVoltages[1] = 5.0;
        cpu.Write8(cpu.IoAddress(kAdcAdcsr), AdcsrAdst | 1);
        // Each behaviour's hand-off: the model's batches, the chip's events.
        if (chipExact)
            AdvanceChipTimers(cpu, 1000);
        else
            AdvanceTimers(cpu, 1000);
        EXPECT_EQ(cpu.IoWord(kAdcAddra + 2), chipExact ? 0xFFC0 : 0x0000);
        EXPECT_EQ(cpu.IoByte(kAdcAdcsr), chipExact ? AdcsrAdf | 1 : AdcsrAdst | 1);
    }
}

} // namespace
