// Built only while the settings dialogs are not part of the tree: the two settings commands
// then open nothing.
#include "app/dialog_hooks.h"

void ShowSettingsSheet(QWidget*, H83048F&) {}

void ShowAnalogInputDialog(QWidget*, H83048F&) {}
