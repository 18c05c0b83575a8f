#pragma once

#include "core/h83048f.h"
#include "peripherals/serial_bridge.h"
#include "tests/support/modal_answer.h"
#include "tests/support/profile_sandbox.h"

#include <QStringList>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class QWidget;

// One notification of the serial-mode callback.
struct ModeReport {
    int channel;
    HostPortConfig config;
    std::string name;
};

// A reset core with its serial-mode notifications recorded, and the profile store in a
// temporary folder so the user's own settings stay untouched.
class DialogFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Bridges a channel as the application would, outside any dialog.
    void Bridge(int channel, const char* portName, bool enable);

    void Store(const QString& key, const QVariant& value) { ProfileSandbox::Store(key, value); }
    QVariant Stored(const QString& key) const;
    // Every key of group "APP" with its value, for comparing whole stores.
    QVariantMap StoredAll() const;

    // Runs `action`; every message box that opens meanwhile is read and closed with OK.
    // Returns the texts of the boxes, in order.
    static QStringList CloseMessages(const std::function<void()>& action);

    ProfileSandbox profile;
    H83048F cpu{16.0};
    std::vector<ModeReport> reports;

  private:
    static void Record(uint8_t channel, const HostPortConfig& config, const char* name,
                       void* context);
};
