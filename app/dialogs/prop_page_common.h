#pragma once

#include "app/dialogs/property_page.h"

class H83048F;
class QCheckBox;
class QComboBox;
class QLineEdit;

// The page "一般": the MPU's clock in MHz, the maximum-speed switch, the MCU mode and the MPU's
// behaviour (specified or chip-exact). The clock box takes 1 to 18; the core itself takes only
// up to 16 MHz and keeps its clock otherwise. A new MCU mode or behaviour takes effect at the
// next reset of the MPU; a changed behaviour is also stored in the profile, and the sheet
// resets the MPU for it at once.
class CPropPageCommon : public CPropertyPage {
    Q_OBJECT

  public:
    static constexpr int kClockEditId = 1000;
    static constexpr int kMaximumSpeedId = 1001;
    static constexpr int kModeListId = 1002;
    static constexpr int kChipExactId = 1003;
    static constexpr double kMinimumClock = 1.0;
    static constexpr double kMaximumClock = 18.0;

    CPropPageCommon(QWidget* parent, H83048F& cpu);

    QLineEdit* ClockEdit() const { return clockEdit_; }
    QCheckBox* MaximumSpeedBox() const { return maximumSpeed_; }
    QComboBox* ModeList() const { return modeList_; }
    QCheckBox* ChipExactBox() const { return chipExact_; }
    // After OK: whether the chosen behaviour differs from the one in force, so that the MPU
    // needs a reset to take it up.
    bool BehaviourChanged() const { return behaviourChanged_; }

    bool OnKillActive() override;
    bool OnOK() override;

  protected:
    void OnInitDialog() override;

  private:
    H83048F& cpu_;
    double clock_ = 0;
    QLineEdit* clockEdit_;
    QCheckBox* maximumSpeed_;
    QComboBox* modeList_;
    QCheckBox* chipExact_;
    bool behaviourChanged_ = false;
};
