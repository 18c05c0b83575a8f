#include "board/board_devices.h"

#include "core/h83048f.h"
#include "peripherals/ports.h"

BoardDevices::BoardDevices(H83048F& cpu) : cpu_(cpu) {
    SetPortCallback(cpu, kPort3, &BoardDevices::Port3Written, this);
    SetPortCallback(cpu, kPort5, &BoardDevices::Port5Written, this);
}

BoardDevices::~BoardDevices() {
    SetPortCallback(cpu_, kPort3, nullptr, nullptr);
    SetPortCallback(cpu_, kPort5, nullptr, nullptr);
}

void BoardDevices::Port3Written(uint8_t value, uint8_t, uint8_t, void* context) {
    DriveLcdFromPort3(static_cast<BoardDevices*>(context)->lcd_, value);
}

void BoardDevices::Port5Written(uint8_t value, uint8_t changed, uint8_t, void* context) {
    auto* board = static_cast<BoardDevices*>(context);
    LedUpdate update = Port5LedUpdate(value, changed);
    for (int led = 0; led < kLedCount; ++led)
        if (update.Updates(led)) board->lit_[led] = update.Lit(led);
}

void BoardDevices::StartUp() {
    // The module powers up with the MPU, in the behaviour that the MPU's reset chose.
    lcd_.ResetLcd(cpu_.ChipExact);
    MergeStartupSwitchStates(cpu_);
}

void BoardDevices::Reset() {
    cpu_.Reset();
    lcd_.ResetLcd(cpu_.ChipExact);
    // The switches' notifications are re-sent, the tact switches as released; their own state
    // does not change.
    RestoreSwitchInputs(cpu_, dip_);
}

void BoardDevices::SetTactSwitch(int index, bool pressed) {
    pressed_[index] = pressed;
    ApplyTactSwitch(cpu_, kTactSwitch1 + index, pressed);
}

void BoardDevices::SetDipSwitch(uint8_t state) {
    dip_ = state;
    ApplyDipSwitch(cpu_, state);
}
