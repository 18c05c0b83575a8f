// The main frame's commands: enable rules, ROM loading, reset, step, accelerators, the pump's
// respect for modal dialogs, the size rule and the status bar.

#include "app_fixture.h"

#include "app/child_view.h"
#include "core/h83048f.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

uint32_t ResetVector(const H83048F& cpu) {
    return cpu.Read32(0) & 0xFFFFFF;
}

struct CommandState {
    bool run, stop, step;
};

class Commands : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        Start();
    }
    CommandState States() const {
        return {Command(ID_MPU_RUN).isEnabled(), Command(ID_MPU_STOP).isEnabled(),
                Command(ID_MPU_STEP).isEnabled()};
    }
    void ExpectStates(CommandState expected, const char* situation) const {
        const CommandState s = States();
        EXPECT_EQ(s.run, expected.run) << situation;
        EXPECT_EQ(s.stop, expected.stop) << situation;
        EXPECT_EQ(s.step, expected.step) << situation;
        EXPECT_TRUE(Command(ID_MPU_RESET).isEnabled()) << situation;
    }
    // Accelerators reach the frame as the window system delivers keys: to the focus widget.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(Frame().View(), key, modifiers);
    }
    void Activate() {
        Frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    }
};

TEST_F(Commands, RunStopAndStepFollowTheRomAndTheRunFlag) {
    ExpectStates({false, false, false}, "no ROM loaded");
    Command(ID_MPU_RUN).trigger();
    EXPECT_FALSE(app->RunFlag()) << "a disabled Run does nothing";

    LoadDemo();
    ExpectStates({true, false, true}, "loaded, stopped");
    Command(ID_MPU_RUN).trigger();
    EXPECT_TRUE(app->RunFlag());
    ExpectStates({false, true, false}, "loaded, running");
    Command(ID_MPU_STOP).trigger();
    EXPECT_FALSE(app->RunFlag());
    ExpectStates({true, false, true}, "stopped again");
}

TEST_F(Commands, AcceleratorsRunStopStepAndReset) {
    Activate();
    Key(Qt::Key_F5);
    EXPECT_FALSE(app->RunFlag()) << "F5 before any ROM was loaded does nothing";

    LoadDemo();
    const uint32_t start = ResetVector(Cpu());
    EXPECT_EQ(Cpu().PC, start);
    Key(Qt::Key_F10);
    EXPECT_NE(Cpu().PC, start) << "F10 executes one instruction";
    EXPECT_FALSE(app->RunFlag());

    Key(Qt::Key_F5);
    EXPECT_TRUE(app->RunFlag());
    RunSlices(3);
    Key(Qt::Key_F12);
    EXPECT_TRUE(app->RunFlag()) << "a running MPU keeps running after Reset";
    EXPECT_EQ(Cpu().PC, start);
    Key(Qt::Key_F8);
    EXPECT_FALSE(app->RunFlag());
}

TEST_F(Commands, LoadingStopsTheMpuAndLeavesItAtTheResetVector) {
    LoadDemo();
    Command(ID_MPU_RUN).trigger();
    RunSlices(5);
    LoadDemo();
    EXPECT_FALSE(app->RunFlag());
    EXPECT_TRUE(Frame().RomLoaded());
    EXPECT_EQ(Cpu().PC, ResetVector(Cpu()));
    EXPECT_TRUE(Cpu().CCR & CcrI);
}

TEST_F(Commands, FailedLoadSaysSoAndKeepsRunAndStepDisabled) {
    LoadDemo();
    Command(ID_MPU_RUN).trigger();
    const uint8_t firstByte = Cpu().GetMemoryImage()[0];
    QString text, title;
    WithModal([&] { EXPECT_FALSE(Frame().LoadRom(QStringLiteral("/nonexistent/rom.mot"))); },
              [&](QWidget* modal) {
                  auto* box = qobject_cast<QMessageBox*>(modal);
                  ASSERT_NE(box, nullptr);
                  text = box->text();
                  title = box->windowTitle();
                  EXPECT_FALSE(app->PumpPass()) << "no slice while the message box is open";
                  box->accept();
              });
    EXPECT_EQ(text, QStringLiteral("ROM読み込みに失敗しました"));
    EXPECT_EQ(title, QStringLiteral("Corvane"));
    EXPECT_FALSE(app->RunFlag());
    EXPECT_FALSE(Frame().RomLoaded());
    ExpectStates({false, false, false}, "after a failed load");
    EXPECT_EQ(Cpu().GetMemoryImage()[0], firstByte) << "the image is unchanged";
}

TEST_F(Commands, LoadRomCommandOpensTheFileDialog) {
    QStringList filters;
    WithModal([&] { Command(ID_FILE_LOAD_ROM).trigger(); },
              [&](QWidget* modal) {
                  auto* dialog = qobject_cast<QFileDialog*>(modal);
                  ASSERT_NE(dialog, nullptr);
                  filters = dialog->nameFilters();
                  dialog->selectFile(QStringLiteral(DEMO_MOT));
                  static_cast<QDialog*>(dialog)->accept();
              });
    EXPECT_EQ(filters,
              (QStringList{QStringLiteral("ROMファイル(*.s, *.mot, *.elf) (*.s *.mot *.elf)"),
                           QStringLiteral("ALL Files(*.*) (*)")}));
    EXPECT_TRUE(Frame().RomLoaded());
    EXPECT_EQ(Cpu().PC, ResetVector(Cpu()));
}

TEST_F(Commands, CancellingTheFileDialogChangesNothing) {
    LoadDemo();
    Command(ID_MPU_RUN).trigger();
    WithModal([&] { Command(ID_FILE_LOAD_ROM).trigger(); },
              [](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_TRUE(app->RunFlag());
    EXPECT_TRUE(Frame().RomLoaded());
}

TEST_F(Commands, PumpRunsSlicesOnlyWhileTheRunFlagIsSet) {
    LoadDemo();
    EXPECT_FALSE(app->PumpPass());
    Command(ID_MPU_RUN).trigger();
    const uint64_t before = Cpu().StateCount;
    RunSlices(2);
    // Two 20 ms slices at 16 MHz; a slice ends after the instruction that reaches its budget.
    EXPECT_GE(Cpu().StateCount - before, 2u * 20u * 16000u);
    EXPECT_LT(Cpu().StateCount - before, 2u * 20u * 16000u + 2u * 100u);
    Command(ID_MPU_STOP).trigger();
    EXPECT_FALSE(app->PumpPass());
}

// The pump is a zero-interval timer: it runs slices whenever the event loop has nothing else
// to do, and stops with the run flag.
TEST_F(Commands, EventLoopFeedsSlicesWhileRunning) {
    LoadDemo();
    Command(ID_MPU_RUN).trigger();
    const uint64_t before = Cpu().StateCount;
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_GT(Cpu().StateCount, before);

    Command(ID_MPU_STOP).trigger();
    const uint64_t stopped = Cpu().StateCount;
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(Cpu().StateCount, stopped);
}

// The settings sheet stops the MPU while it is open and lets it run on afterwards.
TEST_F(Commands, SettingsSheetPausesARunningMpu) {
    LoadDemo();
    Command(ID_MPU_RUN).trigger();
    bool opened = false, runFlagWhileOpen = true;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            runFlagWhileOpen = app->RunFlag();
            dialog->reject();
        }
    });
    poll.start(5);
    Command(ID_SET_MPU).trigger();
    poll.stop();
    if (opened) {
        EXPECT_FALSE(runFlagWhileOpen);
    }
    EXPECT_TRUE(app->RunFlag());
}

TEST_F(Commands, FrameSizeFollowsTheVisibleBars) {
    const QSize full = Frame().size();
    EXPECT_EQ(Frame().minimumSize(), Frame().maximumSize()) << "fixed size";
    EXPECT_EQ(Frame().View()->geometry().size(), QSize(604, 317));
    const int toolBarHeight = Frame().ToolBar()->height();
    ASSERT_GT(toolBarHeight, 0);

    Command(ID_VIEW_TOOLBAR).trigger();
    EXPECT_FALSE(Command(ID_VIEW_TOOLBAR).isChecked());
    EXPECT_EQ(Frame().size(), full - QSize(0, toolBarHeight));

    const int statusHeight = Frame().statusBar()->height();
    Command(ID_VIEW_STATUS_BAR).trigger();
    EXPECT_FALSE(Command(ID_VIEW_STATUS_BAR).isChecked());
    EXPECT_EQ(Frame().size(), full - QSize(0, toolBarHeight + statusHeight));

    Command(ID_VIEW_TOOLBAR).trigger();
    Command(ID_VIEW_STATUS_BAR).trigger();
    EXPECT_EQ(Frame().size(), full);
    EXPECT_EQ(Frame().View()->geometry().size(), QSize(604, 317));
}

TEST_F(Commands, MenusToolbarAndPrompts) {
    QStringList titles;
    for (QAction* menu : Frame().menuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles,
              (QStringList{"ファイル(&F)", "実行(&R)", "設定(&S)", "表示(&V)", "ヘルプ(&H)"}));
    QStringList runMenu;
    for (QAction* item : Frame().menuBar()->actions()[1]->menu()->actions())
        runMenu << (item->isSeparator() ? QStringLiteral("-") : item->text());
    // The debugger's three commands follow Step.
    EXPECT_EQ(runMenu, (QStringList{"実行(&R)", "停止(&S)", "ステップ実行(&I)", "ステップイン(&N)",
                                    "ステップオーバー(&O)", "ステップアウト(&U)",
                                    "カーソル位置まで実行(&C)", "-", "リセット"}));
    EXPECT_EQ(Command(ID_MPU_RUN).shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(Command(ID_CONTEXT_HELP).shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F1));

    int buttons = 0;
    for (QAction* action : Frame().ToolBar()->actions())
        if (!action->isSeparator()) {
            ++buttons;
            EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
        }
    EXPECT_EQ(buttons, 10) << "the nine of the strip and the disassembly window's";
    EXPECT_TRUE(Frame().ToolBar()->isMovable());
    EXPECT_TRUE(Frame().ToolBar()->isFloatable());

    EXPECT_EQ(Command(ID_FILE_LOAD_ROM).statusTip(),
              QStringLiteral("H8/3048F用のROMファイルを読み込みます"));
    EXPECT_EQ(Command(ID_APP_ABOUT).toolTip(), QStringLiteral("バージョン情報"));
    EXPECT_EQ(Command(ID_APP_EXIT).statusTip(),
              QStringLiteral("アプリケーションを終了し、ファイルの保存を指示\\終了"));
    const QLabel* idle = Frame().statusBar()->findChild<QLabel*>();
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->text(), QStringLiteral("ヘルプを表示するには F1 キーを押してください。"));
}

TEST_F(Commands, StatusPanesShowWhatTheBridgeReports) {
    const int measured = Frame().statusBar()->fontMetrics().horizontalAdvance("128000-1-1-1");
    Frame().SetSerialPaneText(0, QStringLiteral("ttyUSB0:9600-8-0-0"));
    Frame().SetSerialPaneText(1, QStringLiteral("ttyS1:0-0-0-0"));
    EXPECT_EQ(Frame().SerialPaneText(0), QStringLiteral("ttyUSB0:9600-8-0-0"));
    EXPECT_EQ(Frame().SerialPaneText(1), QStringLiteral("ttyS1:0-0-0-0"));
    for (const char* name : {"101", "102"}) {
        const QLabel* pane = Frame().statusBar()->findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(pane, nullptr);
        EXPECT_GE(pane->minimumWidth(), measured);
    }
}

TEST_F(Commands, DebugWindowTogglesShowAndHideOrTolerateMissingWindows) {
    struct Toggle {
        int id;
        QWidget* window;
    };
    const Toggle toggles[] = {
        {ID_VIEW_REGISTER, Frame().Registers() ? Frame().Registers()->Window() : nullptr},
        {ID_VIEW_MEMORY, Frame().Memory() ? Frame().Memory()->Window() : nullptr},
        {ID_VIEW_PORT, Frame().Ports() ? Frame().Ports()->Window() : nullptr},
    };
    for (const Toggle& toggle : toggles) {
        QAction& command = Command(toggle.id);
        command.trigger();
        EXPECT_EQ(command.isChecked(), toggle.window != nullptr) << toggle.id;
        if (toggle.window) {
            EXPECT_TRUE(toggle.window->isVisible()) << toggle.id;
            toggle.window->close(); // the close box hides the window
            EXPECT_FALSE(toggle.window->isVisible()) << toggle.id;
            EXPECT_FALSE(command.isChecked()) << toggle.id;
            command.trigger();
            EXPECT_TRUE(command.isChecked()) << toggle.id;
        }
        command.trigger();
        EXPECT_FALSE(command.isChecked()) << toggle.id;
    }
}

TEST_F(Commands, ContextHelpNamesTheBoardElementUnderThePoint) {
    struct Place {
        QPoint at;
        int context;
    };
    const Place places[] = {
        {{126 + 200, 145 + 80}, 0x2006C}, // LCD
        {{501 + 17, 11 + 17}, 0x2006A},   // LED 1
        {{541 + 17, 11 + 17}, 0x2006B},   // LED 2
        {{32 + 17, 226 + 18}, 0x20065},   // tact switch 1
        {{32 + 17, 172 + 18}, 0x20066},   // tact switch 2
        {{87 + 17, 226 + 18}, 0x20067},   // tact switch 3
        {{87 + 17, 172 + 18}, 0x20068},   // tact switch 4
        {{466 + 50, 46 + 25}, 0x20069},   // DIP switch
        {{5, 5}, 0x2006D},                // bare board
    };
    for (const Place& place : places)
        EXPECT_EQ(Frame().View()->HelpContextAt(place.at), place.context)
            << place.at.x() << "," << place.at.y();
}

TEST_F(Commands, ExitClosesTheFrame) {
    QPointer<CMainFrame> frame = &Frame();
    Command(ID_APP_EXIT).trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(app->ExitInstance(), 0);
    EXPECT_EQ(app->Core(), nullptr);
}

} // namespace
