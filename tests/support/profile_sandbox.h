#pragma once

#include "app/app_settings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

// Corvane's profile store in a temporary folder for as long as the sandbox lives, so that a
// test never reads or changes the user's own settings.
class ProfileSandbox {
  public:
    ProfileSandbox() {
        EXPECT_TRUE(dir_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
    }
    ~ProfileSandbox() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString()); }
    ProfileSandbox(const ProfileSandbox&) = delete;
    ProfileSandbox& operator=(const ProfileSandbox&) = delete;

    // Writes one key of group "APP".
    static void Store(const QString& key, const QVariant& value) {
        std::unique_ptr<QSettings> store = OpenProfileStore();
        store->setValue(QStringLiteral("APP/") + key, value);
        store->sync();
    }

    // Replaces the whole profile file with `contents`.
    static void StoreFile(const QByteArray& contents) {
        const QString path = OpenProfileStore()->fileName();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(contents), contents.size());
    }

  private:
    QTemporaryDir dir_;
};
