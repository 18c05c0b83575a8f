// The main frame's two settings commands: the sheet stops the MPU while it is open and puts the
// run flag back afterwards; the A/D dialog leaves the run flag alone.

#include "app/corvane_app.h"
#include "app/dialogs/dlg_ad.h"
#include "app/dialogs/prop_page_common.h"
#include "app/dialogs/prop_sheet_set.h"
#include "app/main_frame.h"
#include "dialog_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <memory>

namespace {

class SettingsCommands : public DialogFixture {
  protected:
    // The application is created after the base fixture is set up and destroyed before its
    // teardown. The sheet it opens writes into app->Core(), not into the fixture's cpu.
    void SetUp() override {
        DialogFixture::SetUp();
        app = std::make_unique<CCorvaneApp>();
        ASSERT_TRUE(app->InitInstance());
    }
    void TearDown() override {
        app.reset();
        DialogFixture::TearDown();
    }
    // Triggering an action opens its dialog modally, and WithModal's second function receives that
    // modal widget.
    QAction& Command(int id) const { return *app->MainFrame()->Action(id); }

    std::unique_ptr<CCorvaneApp> app;
};

TEST_F(SettingsCommands, SheetStopsTheMpuWhileOpenAndRestoresTheRunFlag) {
    // For both starting states, the flag must read false while the sheet is open and return to its
    // old value afterwards. runningWhileOpen starts true, so the check fails if the flag is never
    // read.
    for (bool running : {true, false}) {
        app->SetRunFlag(running);
        bool runningWhileOpen = true;
        WithModal([this] { Command(ID_SET_MPU).trigger(); },
                  [&](QWidget* modal) {
                      ASSERT_NE(qobject_cast<CPropSheetSet*>(modal), nullptr);
                      runningWhileOpen = app->RunFlag();
                      static_cast<CPropSheetSet*>(modal)->reject();
                  });
        EXPECT_FALSE(runningWhileOpen);
        EXPECT_EQ(app->RunFlag(), running);
    }
}

// A clock of 10 accepted in the sheet must reach the application's core.
TEST_F(SettingsCommands, SheetWritesIntoTheApplicationsCore) {
    WithModal([this] { Command(ID_SET_MPU).trigger(); },
              [](QWidget* modal) {
                  auto* sheet = static_cast<CPropSheetSet*>(modal);
                  sheet->CommonPage()->ClockEdit()->setText(QStringLiteral("10"));
                  sheet->accept();
              });
    EXPECT_EQ(app->Core()->GetClock(), 10.0);
}

TEST_F(SettingsCommands, AnalogDialogLeavesTheRunFlagAlone) {
    app->SetRunFlag(true);
    // The value starts false, the opposite of what is expected, so the check fails if the modal
    // function never ran.
    bool runningWhileOpen = false;
    WithModal([this] { Command(ID_SET_AD).trigger(); },
              [&](QWidget* modal) {
                  ASSERT_NE(qobject_cast<CDlgAD*>(modal), nullptr);
                  runningWhileOpen = app->RunFlag();
                  static_cast<CDlgAD*>(modal)->reject();
              });
    EXPECT_TRUE(runningWhileOpen);
    EXPECT_TRUE(app->RunFlag());
}

} // namespace
