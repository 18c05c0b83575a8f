#pragma once

#include "app/dialogs/property_page.h"

#include <array>

class H83048F;
class QCheckBox;
class QComboBox;

// The page "SCI": for each serial channel, whether it is bridged to a host serial port and
// which one. The port boxes list the host's ports and take any typed name: a device name
// (ttyUSB0), a path, or "pty" for a new pseudo-terminal.
class CPropPageSCI : public CPropertyPage {
    Q_OBJECT

  public:
    static constexpr int kChannels = 2;
    static constexpr int kBridgeBoxIds[kChannels] = {1000, 1001};
    static constexpr int kPortBoxIds[kChannels] = {1004, 1009};

    CPropPageSCI(QWidget* parent, H83048F& cpu);

    QCheckBox* BridgeBox(int channel) const { return bridged_[size_t(channel)]; }
    QComboBox* PortBox(int channel) const { return ports_[size_t(channel)]; }

    // Applies both channels to the bridge and stores them, changed or not.
    bool OnOK() override;

  protected:
    void OnInitDialog() override;

  private:
    H83048F& cpu_;
    std::array<QCheckBox*, kChannels> bridged_{};
    std::array<QComboBox*, kChannels> ports_{};
};
