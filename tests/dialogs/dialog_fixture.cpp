/*
 * Support for the dialog tests. SetUp resets the core and registers Record as its serial-mode
 * callback, with the fixture as context, so every notification lands in `reports` until TearDown
 * unregisters it. Stored and StoredAll read the profile store's APP group back, and CloseMessages
 * answers message boxes while an action runs.
 */
#include "dialog_fixture.h"

#include "app/app_settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>
#include <cstring>

void DialogFixture::SetUp() {
    cpu.Reset();
    SetSerialModeCallback(cpu, &DialogFixture::Record, this);
}

void DialogFixture::TearDown() {
    SetSerialModeCallback(cpu, nullptr, nullptr);
}

void DialogFixture::Record(uint8_t channel, const HostPortConfig& config, const char* name,
                           void* context) {
    static_cast<DialogFixture*>(context)->reports.push_back({channel, config, name});
}

void DialogFixture::Bridge(int channel, const char* portName, bool enable) {
    SerialBridgeSettings settings;
    settings.channel = int8_t(channel);
    settings.enable = enable;
    std::strncpy(settings.portName, portName, sizeof settings.portName - 1);
    ASSERT_TRUE(ConfigureSerialBridge(cpu, settings));
}

QVariant DialogFixture::Stored(const QString& key) const {
    std::unique_ptr<QSettings> store = OpenProfileStore();
    return store->value(QStringLiteral("APP/") + key);
}

QVariantMap DialogFixture::StoredAll() const {
    std::unique_ptr<QSettings> store = OpenProfileStore();
    store->beginGroup(QStringLiteral("APP"));
    QVariantMap all;
    for (const QString& key : store->allKeys())
        all[key] = store->value(key);
    return all;
}

QStringList DialogFixture::CloseMessages(const std::function<void()>& action) {
    QStringList texts;
    QTimer poll;
    // The 5 ms timer only fires inside an event loop that action runs, such as a modal box's. For
    // each active QMessageBox it checks the title, keeps the text and clicks OK.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            texts << box->text();
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Corvane"));
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll.start(5);
    action();
    poll.stop();
    return texts;
}
