#pragma once

#include "board/board_wiring.h"
#include "board/sc1602_controller.h"

#include <cstdint>

class H83048F;

// The mother board without a window: the LCD module, the LEDs and the switches wired to an MPU.
// Used where there is no screen (the headless runner, tests); the GUI draws the same models.
class BoardDevices {
  public:
    // Registers the port-3 and port-5 notifications in `cpu`. The board must outlive that use.
    explicit BoardDevices(H83048F& cpu);
    // Takes the notifications back, so the MPU never calls into a board that is gone.
    ~BoardDevices();
    BoardDevices(const BoardDevices&) = delete;
    BoardDevices& operator=(const BoardDevices&) = delete;

    // Switches released and DIP all OFF, as at start-up after the MPU's reset; the LCD module
    // powered up in the behaviour (simplified or chip-exact) that the reset latched.
    void StartUp();
    // The reset command: MPU reset, LCD reset in the MPU's behaviour, switches merged again; the
    // LEDs keep their state.
    void Reset();

    void SetTactSwitch(int index, bool pressed); // index 0..3 for switches 1..4
    void SetDipSwitch(uint8_t state);            // bit i set for pole i + 1 ON

    bool TactSwitchPressed(int index) const { return pressed_[index]; }
    uint8_t DipSwitch() const { return dip_; }
    bool LedLit(int led) const { return lit_[led]; }
    Sc1602Controller& Lcd() { return lcd_; }
    const Sc1602Controller& Lcd() const { return lcd_; }

  private:
    static void Port3Written(uint8_t value, uint8_t changed, uint8_t ddr, void* context);
    static void Port5Written(uint8_t value, uint8_t changed, uint8_t ddr, void* context);

    H83048F& cpu_;
    Sc1602Controller lcd_;
    bool lit_[kLedCount] = {};
    bool pressed_[kTactSwitchCount] = {};
    uint8_t dip_ = 0;
};
