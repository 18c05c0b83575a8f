#pragma once

#include <QStringList>

// Fills `ports` with the names of the host's serial ports (ttyS0, ttyUSB0, ttyACM0, ...), the
// names the serial device class opens. When the host has none, `ports` is left as it was.
void EnumerateComPorts(QStringList& ports);
