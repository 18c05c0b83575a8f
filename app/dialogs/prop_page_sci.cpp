#include "app/dialogs/prop_page_sci.h"

#include "app/app_settings.h"
#include "common/com_ports.h"
#include "common/dialog_layout.h"
#include "core/h83048f.h"
#include "peripherals/serial_bridge.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSettings>
#include <cstring>

CPropPageSCI::CPropPageSCI(QWidget* parent, H83048F& cpu)
    : CPropertyPage(parent, QStringLiteral("SCI")), cpu_(cpu) {
    DialogTemplate layout{DialogUnits(font())};
    layout.Add(new QLabel(QStringLiteral("COMポート"), this), 60, 14, 60, 8);
    for (int c = 0; c < kChannels; ++c) {
        const int y = 28 + 22 * c;
        QCheckBox* box =
            layout.Add(new QCheckBox(QStringLiteral("SCI%1").arg(c), this), 14, y + 2, 40, 10);
        box->setObjectName(QString::number(kBridgeBoxIds[c]));
        QComboBox* port = layout.Add(new QComboBox(this), 60, y, 110, 14);
        port->setObjectName(QString::number(kPortBoxIds[c]));
        port->setEditable(true);
        port->setInsertPolicy(QComboBox::NoInsert);
        port->setMaxVisibleItems(8);
        connect(box, &QCheckBox::toggled, port, &QWidget::setEnabled);
        bridged_[size_t(c)] = box;
        ports_[size_t(c)] = port;
    }
    setFixedSize(layout.Apply(kWidthUnits, kHeightUnits));
}

void CPropPageSCI::OnInitDialog() {
    QStringList names;
    EnumerateComPorts(names);
    for (int c = 0; c < kChannels; ++c) {
        const SerialBridgeSettings& settings = cpu_.Bridge.Settings(c);
        QComboBox* port = ports_[size_t(c)];
        port->addItems(names);
        port->setEditText(QString::fromUtf8(
            settings.portName, qsizetype(strnlen(settings.portName, sizeof settings.portName))));
        bridged_[size_t(c)]->setChecked(settings.enable != 0);
        port->setEnabled(settings.enable != 0);
    }
}

bool CPropPageSCI::OnOK() {
    std::unique_ptr<QSettings> store = OpenProfileStore();
    for (int c = 0; c < kChannels; ++c) {
        SerialBridgeSettings settings = cpu_.Bridge.Settings(c);
        CopyPortName(settings.portName, sizeof settings.portName, ports_[size_t(c)]->currentText());
        settings.channel = int8_t(c);
        settings.virtualPort = 0;
        settings.enable = bridged_[size_t(c)]->isChecked() ? 1 : 0;
        // A port that cannot be opened leaves the channel without a peer, silently.
        ConfigureSerialBridge(cpu_, settings);
        WriteStoredBridge(*store, c, settings.enable != 0, QString::fromUtf8(settings.portName));
    }
    return true;
}
