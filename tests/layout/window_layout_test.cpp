// Every window and dialog of Corvane and Lumbrel as a user sees it, at the scale that the
// environment sets (QT_SCALE_FACTOR): each text shows whole and no controls lie over each
// other. Set LAYOUT_SHOTS to a folder to keep a picture of each window there.

#include "layout_check.h"

#include "app/corvane_app.h"
#include "app/dialogs/dlg_ad.h"
#include "app/dialogs/prop_sheet_set.h"
#include "app/main_frame.h"
#include "common/profile_ini.h"
#include "console/about_dlg.h"
#include "console/lumbrel_dlg.h"
#include "console/lumbrel_names.h"
#include "core/h83048f.h"
#include "tests/support/modal_answer.h"
#include "tests/support/profile_sandbox.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Keeps a picture of the window when LAYOUT_SHOTS names a folder.
void KeepShot(QWidget* window, const QString& name) {
    const QString folder = qEnvironmentVariable("LAYOUT_SHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    window->grab().save(QStringLiteral("%1/%2@%3.png").arg(folder, name, scale));
}

// Shows the window, lets it lay itself out, and lists what is wrong with it.
void ExpectWhole(QWidget* window, const QString& name) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::processEvents();
    KeepShot(window, name);
    const QStringList faults = LayoutFaults(window);
    EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ":\n  "
                                  << faults.join(QStringLiteral("\n  ")).toStdString();
}

// Lumbrel's store in a temporary folder, holding a port name so that no message box opens.
class LumbrelWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QSettings::setPath(ProfileIniFormat(), QSettings::UserScope, dir.path());
        QSettings settings(ProfileIniFormat(), QSettings::UserScope,
                           QString::fromUtf8(kSettingsOrganization),
                           QString::fromUtf8(kSettingsApplication));
        settings.setValue(QStringLiteral("APP/PORT"), QStringLiteral("ttyUSB0"));
    }
    void TearDown() override {
        QSettings::setPath(ProfileIniFormat(), QSettings::UserScope, QString());
    }
    QTemporaryDir dir;
};

TEST_F(LumbrelWindows, TheDialogWithSwitchStatesShown) {
    CLumbrelDlg dialog;
    // The widest readouts: every bit of both switches set.
    SwitchStateEvent states(0x0FFF);
    QApplication::sendEvent(&dialog, &states);
    ExpectWhole(&dialog, QStringLiteral("lumbrel"));
}

TEST_F(LumbrelWindows, TheAboutBox) {
    CAboutDlg about(nullptr);
    ExpectWhole(&about, QStringLiteral("lumbrel_about"));
}

// A started Corvane with its store in a temporary folder.
class CorvaneWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        app = std::make_unique<CCorvaneApp>();
        ASSERT_TRUE(app->InitInstance());
    }
    CMainFrame& Frame() const { return *app->MainFrame(); }
    H83048F& Cpu() const { return *app->Core(); }

    ProfileSandbox profile;
    std::unique_ptr<CCorvaneApp> app;
};

TEST_F(CorvaneWindows, TheMainFrameWithBothSerialPanesInUse) {
    Frame().SetSerialPaneText(0, QStringLiteral("ttyUSB0:115200-8-0-0"));
    Frame().SetSerialPaneText(1, QStringLiteral("/dev/pts/12:19200-8-0-0"));
    ExpectWhole(&Frame(), QStringLiteral("corvane"));
}

TEST_F(CorvaneWindows, TheDebugWindows) {
    const struct {
        int command;
        const char* name;
        QWidget* window;
    } windows[] = {
        {ID_VIEW_REGISTER, "registers", Frame().Registers()->Window()},
        {ID_VIEW_MEMORY, "memory", Frame().Memory()->Window()},
        {ID_VIEW_PORT, "ports", Frame().Ports()->Window()},
        {ID_VIEW_DISASSEMBLY, "disassembly", Frame().Disassembly()->Window()},
    };
    for (const auto& w : windows) {
        Frame().Action(w.command)->trigger();
        ExpectWhole(w.window, QString::fromLatin1(w.name));
    }
}

TEST_F(CorvaneWindows, TheSettingsSheetOnBothPages) {
    CPropSheetSet sheet(&Frame(), Cpu());
    ExpectWhole(&sheet, QStringLiteral("settings_common"));
    sheet.Tabs()->setCurrentIndex(1);
    ExpectWhole(&sheet, QStringLiteral("settings_sci"));
}

TEST_F(CorvaneWindows, TheAnalogInputDialog) {
    CDlgAD dialog(&Frame());
    ExpectWhole(&dialog, QStringLiteral("analog_inputs"));
}

TEST_F(CorvaneWindows, TheAboutBox) {
    WithModal([this] { Frame().Action(ID_APP_ABOUT)->trigger(); },
              [](QWidget* box) {
                  ExpectWhole(box, QStringLiteral("corvane_about"));
                  box->close();
              });
}

} // namespace
