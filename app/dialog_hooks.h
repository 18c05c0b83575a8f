#pragma once

#include <functional>

class H83048F;
class QWidget;

// The application's two modal dialogs as the main frame opens them.

// The settings sheet ("H8/3048F設定"): clock, maximum speed and MCU mode into the core; the
// serial bridges into the core and the profile store; a changed behaviour (specified or
// chip-exact) into the core and the store, put in force by `resetMpu`. Returns when the sheet
// is closed.
void ShowSettingsSheet(QWidget* parent, H83048F& cpu, std::function<void()> resetMpu);

// The A/D input voltage dialog: the core's eight analog input voltages, written back on OK.
void ShowAnalogInputDialog(QWidget* parent, H83048F& cpu);
