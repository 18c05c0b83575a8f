#include "app/dialogs/prop_page_gdb.h"

#include "app/app_settings.h"
#include "app/dialogs/number_field.h"
#include "app/message_box.h"
#include "common/dialog_layout.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <cmath>

CPropPageGdb::CPropPageGdb(QWidget* parent) : CPropertyPage(parent, QStringLiteral("GDBサーバ")) {
    DialogTemplate layout{DialogUnits(font())};
    enable_ = layout.Add(new QCheckBox(QStringLiteral("GDBサーバを使う (127.0.0.1)"), this), 14, 16,
                         160, 10);
    enable_->setObjectName(QString::number(kEnableBoxId));
    layout.Add(new QLabel(QStringLiteral("ポート"), this), 14, 36, 40, 8);
    port_ = layout.Add(new QLineEdit(this), 60, 34, 50, 14);
    port_->setObjectName(QString::number(kPortEditId));
    connect(enable_, &QCheckBox::toggled, port_, &QWidget::setEnabled);
    setFixedSize(layout.Apply(kWidthUnits, kHeightUnits));
}

void CPropPageGdb::OnInitDialog() {
    const StoredGdbServer stored = ReadStoredGdbServer(*OpenProfileStore());
    enable_->setChecked(stored.enable);
    port_->setText(QString::number(stored.port));
    port_->setEnabled(stored.enable);
}

bool CPropPageGdb::OnKillActive() {
    if (!TakeNumber(this, port_, 1, 65535, portValue_)) return false;
    if (portValue_ == std::floor(portValue_)) return true;
    // A port is a whole number: a fraction is refused, not cut off.
    ShowAppMessage(this, QStringLiteral("Please enter an integer between 1 and 65535."));
    port_->setFocus();
    port_->selectAll();
    return false;
}

bool CPropPageGdb::OnOK() {
    StoredGdbServer server;
    server.enable = enable_->isChecked();
    server.port = uint16_t(portValue_);
    WriteStoredGdbServer(*OpenProfileStore(), server);
    return true;
}
