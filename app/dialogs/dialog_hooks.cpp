// The settings commands of the main frame: the sheet and the A/D dialog, shown modally.

#include "app/dialog_hooks.h"

#include "app/dialogs/dlg_ad.h"
#include "app/dialogs/prop_sheet_set.h"
#include "core/h83048f.h"

#include <algorithm>
#include <utility>

void ShowSettingsSheet(QWidget* parent, H83048F& cpu, std::function<void()> resetMpu) {
    CPropSheetSet sheet(parent, cpu, std::move(resetMpu));
    sheet.exec();
}

void ShowAnalogInputDialog(QWidget* parent, H83048F& cpu) {
    CDlgAD dialog(parent);
    std::copy(std::begin(cpu.AnalogVoltages), std::end(cpu.AnalogVoltages),
              dialog.Voltages().begin());
    if (dialog.exec() == QDialog::Accepted)
        std::copy(dialog.Voltages().begin(), dialog.Voltages().end(),
                  std::begin(cpu.AnalogVoltages));
}
