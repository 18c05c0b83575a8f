#include "common/com_ports.h"

#include <QSerialPortInfo>

void EnumerateComPorts(QStringList& ports) {
    const QList<QSerialPortInfo> found = QSerialPortInfo::availablePorts();
    if (found.isEmpty()) return;
    ports.clear();
    for (const QSerialPortInfo& info : found)
        ports.append(info.portName());
}
