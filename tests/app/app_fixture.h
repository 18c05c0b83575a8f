#pragma once

#include "app/corvane_app.h"
#include "app/main_frame.h"
#include "tests/support/modal_answer.h"
#include "tests/support/profile_sandbox.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class QSettings;

// A started Corvane with its profile store in a temporary folder. The MPU runs at maximum
// speed, so that every slice executes 20 ms of emulated time whatever the real time, and the
// pump's pacing reads a clock that the test advances.
class AppFixture : public ::testing::Test {
  protected:
    void TearDown() override;

    // Writes into the temporary profile store before Start.
    void Store(const QString& key, const QVariant& value) { ProfileSandbox::Store(key, value); }
    // Replaces the profile file with `contents`, before Start.
    void StoreFile(const QByteArray& contents) { ProfileSandbox::StoreFile(contents); }
    void Start();

    H83048F& Cpu() const { return *app->Core(); }
    CMainFrame& Frame() const { return *app->MainFrame(); }
    QAction& Command(int id) const { return *Frame().Action(id); }

    void LoadDemo();
    // Pump passes as the event loop would make them while the MPU runs.
    void RunSlices(int count);
    uint8_t Io(uint8_t low) const;
    std::string LcdLine(int line) const;

    ProfileSandbox profile;
    std::unique_ptr<CCorvaneApp> app;
    uint32_t now = 1000;
    bool startImmediately = true;
};
