// The A/D converter of the H8/3048F. A conversion samples the channel's voltage and, when its
// conversion time has passed, transfers the 10-bit result to the data register of the channel
// (ADDRA for AN0 and AN4, ADDRB for AN1 and AN5, and so on). Single mode converts one channel
// and clears ADST; scan mode converts the channels of its group in turn, sets ADF at the end of
// each round and goes on until the program clears ADST.

#include "peripherals/adc.h"

#include "core/h83048f.h"

#include <cmath>

namespace {

uint8_t DataRegister(int channel) {
    return uint8_t(kAdcAddra + 2 * (channel & 3));
}

// The scan group: AN0 to AN3 with CH2 = 0, AN4 to AN7 with CH2 = 1; CH1 and CH0 say how many.
int FirstScanChannel(uint8_t adcsr) {
    return adcsr & 0x04;
}
int LastScanChannel(uint8_t adcsr) {
    return (adcsr & 0x04) + (adcsr & 0x03);
}

int Cks(uint8_t adcsr) {
    return (adcsr & AdcsrCks) ? 1 : 0;
}

void Start(H83048F& cpu, uint8_t adcsr) {
    AdcState& adc = cpu.Modules.adc;
    adc.converting = true;
    adc.channel = uint8_t((adcsr & AdcsrScan) ? FirstScanChannel(adcsr) : adcsr & AdcsrChannels);
    adc.statesLeft = kAdcFirstConversion[Cks(adcsr)];
}

// ADF goes to 1; on its rise with ADIE set the converter requests ADI.
void SetEndFlag(H83048F& cpu, uint8_t& adcsr) {
    const bool rising = !(adcsr & AdcsrAdf);
    adcsr |= AdcsrAdf;
    if (rising && (adcsr & AdcsrAdie)) cpu.RequestInterrupt(kAdiVector);
}

// The conversion of the current channel ends.
void EndConversion(H83048F& cpu) {
    AdcState& adc = cpu.Modules.adc;
    uint8_t adcsr = cpu.IoByte(kAdcAdcsr);
    cpu.SetIoWord(DataRegister(adc.channel), AdcDataValue(cpu.AnalogVoltages[adc.channel]));
    if (!(adcsr & AdcsrScan)) {
        adc.converting = false;
        adcsr &= uint8_t(~AdcsrAdst);
        SetEndFlag(cpu, adcsr);
    } else if (adc.channel >= LastScanChannel(adcsr)) {
        SetEndFlag(cpu, adcsr);
        adc.channel = uint8_t(FirstScanChannel(adcsr));
        adc.statesLeft = kAdcScanConversion[Cks(adcsr)];
    } else {
        ++adc.channel;
        adc.statesLeft = kAdcScanConversion[Cks(adcsr)];
    }
    cpu.IoByte(kAdcAdcsr) = adcsr;
}

// The byte the program wrote to ADCSR becomes the byte stored.
uint8_t ControlWritten(H83048F& cpu, uint8_t value) {
    const uint8_t old = cpu.IoByte(kAdcAdcsr);
    // ADF is cleared by writing 0 after reading it as 1; a 1 written keeps it as it is. Reads do
    // not reach the converter, so any write of 0 while ADF is 1 counts as the clearing write.
    value = uint8_t((value & ~AdcsrAdf) | (old & value & AdcsrAdf));
    if (!(value & AdcsrAdst))
        cpu.Modules.adc.converting = false; // a conversion stopped delivers nothing
    else if (!(old & AdcsrAdst))
        Start(cpu, value);
    return value;
}

} // namespace

uint16_t AdcDataValue(double volts) {
    if (!(volts > 0.0)) return 0; // NaN too
    if (volts >= 5.0) return uint16_t(1023 << 6);
    return uint16_t(std::lround(volts / 5.0 * 1023.0) << 6);
}

void AdcRegistersWritten(H83048F& cpu, uint8_t low, uint32_t& value, int size) {
    for (int i = 0; i < size; ++i) {
        const uint8_t address = uint8_t(low + i);
        if (address < kAdcAddra || address > kAdcAdcr) continue;
        const int shift = 8 * (size - 1 - i);
        uint8_t byte = uint8_t(value >> shift);
        if (address == kAdcAdcsr)
            byte = ControlWritten(cpu, byte);
        else if (address == kAdcAdcr)
            byte |= 0x7F; // reserved bits read 1
        else
            byte = cpu.IoByte(address); // the data registers are read-only
        value = (value & ~(0xFFu << shift)) | uint32_t(byte) << shift;
    }
}

void AdvanceAdc(H83048F& cpu, uint32_t states) {
    AdcState& adc = cpu.Modules.adc;
    uint32_t left = states;
    while (adc.converting && left >= adc.statesLeft) {
        left -= adc.statesLeft;
        EndConversion(cpu);
        // Once a scan round has ended, further whole rounds within these states store the same
        // results again while ADF stays 1: they change nothing and are skipped.
        const uint8_t adcsr = cpu.IoByte(kAdcAdcsr);
        if (adc.converting && adc.channel == FirstScanChannel(adcsr)) {
            const uint32_t channels =
                uint32_t(LastScanChannel(adcsr) - FirstScanChannel(adcsr) + 1);
            left %= channels * kAdcScanConversion[Cks(adcsr)];
        }
    }
    if (adc.converting) adc.statesLeft -= left;
}

uint32_t AdcStatesToNextEvent(const H83048F& cpu) {
    const AdcState& adc = cpu.Modules.adc;
    return adc.converting ? adc.statesLeft : 0xFFFFFFFFu;
}
