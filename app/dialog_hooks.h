#pragma once

class H83048F;
class QWidget;

// The application's two modal dialogs as the main frame opens them.

// The settings sheet ("H8/3048F設定"): clock, maximum speed and MCU mode into the core; the
// serial bridges into the core and the profile store. Returns when the sheet is closed.
void ShowSettingsSheet(QWidget* parent, H83048F& cpu);

// The A/D input voltage dialog: the core's eight analog input voltages, written back on OK.
void ShowAnalogInputDialog(QWidget* parent, H83048F& cpu);
