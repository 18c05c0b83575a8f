#include "app/dialogs/prop_page_common.h"

#include "app/app_settings.h"
#include "app/dialogs/number_field.h"
#include "common/dialog_layout.h"
#include "core/h83048f.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>

namespace {

const QString kChipExactHelp = QStringLiteral(
    "H8/3048FとHD44780の実際の動作に合わせます (割り込みのレベル・優先順位・マスク、"
    "タイマの正確なタイミング、A/D変換、SLEEP、LCDの40桁の行など)。"
    "変更はMPUの次のリセットで有効になります。変更してOKを押すと、MPUをリセットします。");

} // namespace

CPropPageCommon::CPropPageCommon(QWidget* parent, H83048F& cpu)
    : CPropertyPage(parent, QStringLiteral("一般")), cpu_(cpu) {
    DialogTemplate layout{DialogUnits(font())};
    layout.Add(new QLabel(QStringLiteral("動作クロック："), this), 14, 18, 56, 8);
    clockEdit_ = layout.Add(new QLineEdit(this), 72, 15, 60, 14);
    clockEdit_->setObjectName(QString::number(kClockEditId));
    layout.Add(new QLabel(QStringLiteral("MHz"), this), 136, 18, 24, 8);
    maximumSpeed_ = layout.Add(new QCheckBox(QStringLiteral("最大速度"), this), 72, 36, 80, 10);
    maximumSpeed_->setObjectName(QString::number(kMaximumSpeedId));
    layout.Add(new QLabel(QStringLiteral("MCUモード："), this), 14, 62, 56, 8);
    modeList_ = layout.Add(new QComboBox(this), 72, 59, 60, 14);
    modeList_->setObjectName(QString::number(kModeListId));
    for (int mode = 1; mode <= 7; ++mode)
        modeList_->addItem(QStringLiteral("モード%1").arg(mode));
    modeList_->setCurrentIndex(-1);
    chipExact_ =
        layout.Add(new QCheckBox(QStringLiteral("実チップ準拠の動作"), this), 14, 84, 150, 10);
    chipExact_->setObjectName(QString::number(kChipExactId));
    chipExact_->setWhatsThis(kChipExactHelp);
    chipExact_->setToolTip(kChipExactHelp);
    setFixedSize(layout.Apply(kWidthUnits, kHeightUnits));
}

void CPropPageCommon::OnInitDialog() {
    clock_ = cpu_.GetClock();
    const int index = cpu_.McuMode - 1;
    modeList_->setCurrentIndex(index >= 0 && index < modeList_->count() ? index : -1);
    maximumSpeed_->setChecked(cpu_.MaximumSpeed);
    chipExact_->setChecked(cpu_.ChipExactRequested);
    clockEdit_->setText(FormatNumber(clock_));
}

bool CPropPageCommon::OnKillActive() {
    return TakeNumber(this, clockEdit_, kMinimumClock, kMaximumClock, clock_);
}

bool CPropPageCommon::OnOK() {
    if (!OnKillActive()) return false;
    const int index = modeList_->currentIndex();
    if (index >= 0 && index <= 6) cpu_.McuMode = index + 1;
    // The core refuses clocks above 16 MHz without a word and keeps its own.
    cpu_.SetClock(clock_);
    cpu_.MaximumSpeed = maximumSpeed_->isChecked();
    // The behaviour is latched at reset; the sheet resets the MPU when it changed.
    const bool chipExact = chipExact_->isChecked();
    if (chipExact != cpu_.ChipExactRequested) {
        cpu_.ChipExactRequested = chipExact;
        WriteStoredChipExact(*OpenProfileStore(), chipExact);
    }
    behaviourChanged_ = chipExact != cpu_.ChipExact;
    return true;
}
