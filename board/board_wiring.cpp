#include "board/board_wiring.h"

#include "board/sc1602_controller.h"
#include "core/h83048f.h"
#include "peripherals/ports.h"

uint8_t ApplyTactSwitch(H83048F& cpu, int number, bool pressed) {
    uint8_t bit = uint8_t(1u << (4 + number - kTactSwitch1));
    uint8_t inputs = PortData(cpu, kPort4);
    inputs = pressed ? uint8_t(inputs & ~bit) : uint8_t(inputs | bit);
    cpu.Trace.DriveInputs(kPort4, bit, pressed ? 0 : bit);
    return MergePortInputs(cpu, kPort4, inputs);
}

uint8_t ApplyDipSwitch(H83048F& cpu, uint8_t state) {
    cpu.Trace.DriveInputs(kPort2, 0xFF, uint8_t(~state));
    return MergePortInputs(cpu, kPort2, uint8_t(~state));
}

uint8_t ReleaseTactSwitches(H83048F& cpu) {
    cpu.Trace.DriveInputs(kPort4, 0xF0, 0xF0);
    return MergePortInputs(cpu, kPort4, uint8_t(PortData(cpu, kPort4) | 0xF0));
}

void MergeStartupSwitchStates(H83048F& cpu) {
    ReleaseTactSwitches(cpu);
    ApplyDipSwitch(cpu, 0);
}

void RestoreSwitchInputs(H83048F& cpu, uint8_t dipState) {
    for (int i = 0; i < kTactSwitchCount; ++i)
        ApplyTactSwitch(cpu, kTactSwitch1 + i, false);
    ApplyDipSwitch(cpu, dipState);
}

LedUpdate Port5LedUpdate(uint8_t value, uint8_t changed) {
    return LedUpdate{uint8_t(changed & 0x03), uint8_t(value & 0x03)};
}

void DriveLcdFromPort3(Sc1602Controller& lcd, uint8_t value) {
    lcd.WriteBus(value >> 5 & 1, value >> 4 & 1, uint8_t(value << 4));
}
