// The host's serial port list.

#include "common/com_ports.h"
#include "common/serial_device.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Whatever the host has: either names that the serial device class opens under /dev, replacing
// what the list held, or (no port at all) the list as it was.
TEST(EnumerateComPorts, ListsDeviceNamesOrLeavesTheListAlone) {
    QStringList ports{"previous"};
    EnumerateComPorts(ports);
    if (ports == QStringList{"previous"}) GTEST_SKIP() << "this host has no serial ports";
    for (const QString& name : ports) {
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(name.contains('/')) << name.toStdString();
        EXPECT_NE(name, "previous");
        std::string path = SerialDevice::DevicePath(name.toStdString());
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(path))) << path;
    }
}

} // namespace
