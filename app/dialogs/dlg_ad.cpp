#include "app/dialogs/dlg_ad.h"

#include "app/dialogs/number_field.h"
#include "common/dialog_layout.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CDlgAD::CDlgAD(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("A/D変換値設定"));
    setFont(DialogFont());
    DialogTemplate layout{DialogUnits(font())};

    for (int c = 0; c < kChannels; ++c) {
        const int y = 7 + 16 * c;
        layout.Add(new QLabel(QStringLiteral("CH%1：").arg(c), this), 7, y + 3, 24, 8);
        QLineEdit* edit = layout.Add(new QLineEdit(this), 33, y, 50, 14);
        edit->setObjectName(QString::number(kFirstEditId + c));
        layout.Add(new QLabel(QStringLiteral("[V]"), this), 87, y + 3, 14, 8);
        edits_[size_t(c)] = edit;
    }
    layout.Add(
        new QLabel(QStringLiteral("リファレンス電圧5V固定です、\n0.0～5.0Vで指定してください"),
                   this),
        7, 136, 138, 18);

    QPushButton* ok = layout.Add(new QPushButton(QStringLiteral("OK"), this), 104, 7, 41, 14);
    QPushButton* cancel =
        layout.Add(new QPushButton(QStringLiteral("キャンセル"), this), 104, 24, 41, 14);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    cancel->setObjectName(QStringLiteral("2"));
    connect(ok, &QPushButton::clicked, this, &CDlgAD::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgAD::reject);
    setTabOrder(edits_.back(), ok);
    setTabOrder(ok, cancel);
    setFixedSize(layout.Apply(152, 159));
}

void CDlgAD::showEvent(QShowEvent* event) {
    if (!filled_) {
        filled_ = true;
        for (int c = 0; c < kChannels; ++c)
            edits_[size_t(c)]->setText(FormatNumber(voltages_[size_t(c)]));
        edits_[0]->setFocus();
    }
    QDialog::showEvent(event);
}

void CDlgAD::accept() {
    std::array<double, kChannels> taken = voltages_;
    for (int c = 0; c < kChannels; ++c)
        if (!TakeNumber(this, edits_[size_t(c)], kMinimumVoltage, kMaximumVoltage,
                        taken[size_t(c)]))
            return;
    voltages_ = taken;
    QDialog::accept();
}
