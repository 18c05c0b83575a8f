// The debug windows as the main frame drives them: their places beside the frame, the register
// snapshot after the commands, the port window's rows fed by the port notifications and the
// switches while it is visible.

#include "app_fixture.h"

#include "app/child_view.h"
#include "app/tool_windows.h"
#include "core/h83048f.h"
#include "debug/wnd_port.h"
#include "debug/wnd_register.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <algorithm>

namespace {

constexpr uint32_t kP5DDR = 0x0FFFC8, kP5DR = 0x0FFFCA;
constexpr int kPort4Row = 3, kPort5Row = 4;

class DebugWindows : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        Start();
        registers = dynamic_cast<CWndRegister*>(Frame().Registers());
        ports = dynamic_cast<CWndPort*>(Frame().Ports());
        ASSERT_NE(registers, nullptr);
        ASSERT_NE(ports, nullptr);
        ASSERT_NE(Frame().Memory(), nullptr);
    }
    QString PcLine() const { return registers->Lines().value(5); }
    static QString PcText(uint32_t pc) {
        return QStringLiteral("%1").arg(pc, 8, 16, QLatin1Char('0')).toUpper();
    }

    CWndRegister* registers = nullptr;
    CWndPort* ports = nullptr;
};

TEST_F(DebugWindows, CreatedHiddenBesideTheFrameWithTheRegistersLoaded) {
    EXPECT_FALSE(registers->isVisible());
    EXPECT_FALSE(ports->isVisible());
    EXPECT_FALSE(Frame().Memory()->Window()->isVisible());
    EXPECT_TRUE(registers->HasSnapshot());
    EXPECT_EQ(ports->RowsInUse(), 11);
    // Beside the frame as it was asked for (611 x 413), 5 pixels apart. The window system
    // may shift a window by its frame margins.
    const QPoint frame = Frame().pos();
    auto near = [](QPoint a, QPoint b) { return (a - b).manhattanLength() <= 4; };
    EXPECT_TRUE(near(registers->pos(), frame + QPoint(611 + 5, 0)));
    EXPECT_TRUE(
        near(ports->pos(), frame + QPoint(611 + 5, registers->frameGeometry().height() + 5)));
    EXPECT_TRUE(near(Frame().Memory()->Window()->pos(), frame + QPoint(0, 413 + 5)));
}

// The window manager places the frame after it has been created; a debug window goes beside
// the frame where it stands when the window is first shown, keeps off the frame whatever its
// real size (here with the toolbar docked at the side, wider than the size it asked for), and
// stays where the user moves it.
class DebugWindowPlaces : public DebugWindows, public ::testing::WithParamInterface<bool> {};

TEST_P(DebugWindowPlaces, BesideTheFrameAtFirstShowThenWhereTheUserPutsThem) {
    if (GetParam()) Frame().addToolBar(Qt::LeftToolBarArea, Frame().ToolBar());
    Frame().move(140, 90);
    QApplication::processEvents();
    const QRect frame = Frame().frameGeometry();
    ASSERT_EQ(frame.width() > 611, GetParam());

    QWidget* memory = Frame().Memory()->Window();
    for (int command : {ID_VIEW_PORT, ID_VIEW_REGISTER, ID_VIEW_MEMORY})
        Command(command).trigger();
    for (QWidget* window :
         {static_cast<QWidget*>(registers), static_cast<QWidget*>(ports), memory}) {
        ASSERT_TRUE(window->isVisible());
        EXPECT_FALSE(window->frameGeometry().intersects(frame))
            << window->windowTitle().toStdString();
    }
    // The distances of the requested size, or more beside a larger frame.
    const int right = frame.x() + std::max(611, frame.width()) + 5;
    EXPECT_EQ(registers->pos(), QPoint(right, frame.y()));
    EXPECT_EQ(ports->pos(), QPoint(right, frame.y() + registers->frameGeometry().height() + 5));
    EXPECT_EQ(memory->pos(), QPoint(frame.x(), frame.y() + std::max(413, frame.height()) + 5));

    // Moved by the user, hidden and shown again (also after the frame moved): still there.
    registers->move(30, 20);
    Frame().move(200, 120);
    Command(ID_VIEW_REGISTER).trigger();
    ASSERT_FALSE(registers->isVisible());
    Command(ID_VIEW_REGISTER).trigger();
    ASSERT_TRUE(registers->isVisible());
    EXPECT_EQ(registers->pos(), QPoint(30, 20));
    EXPECT_EQ(ports->pos(), QPoint(right, frame.y() + registers->frameGeometry().height() + 5));
}

INSTANTIATE_TEST_SUITE_P(ToolbarOnTopOrAtTheSide, DebugWindowPlaces, ::testing::Bool());

TEST_F(DebugWindows, RegisterSnapshotFollowsStopStepAndResetButNotTheRunningMpu) {
    LoadDemo();
    const uint32_t start = Cpu().PC;
    EXPECT_TRUE(PcLine().endsWith(PcText(start))) << PcLine().toStdString();
    EXPECT_TRUE(PcLine().startsWith(QStringLiteral("CCR *......."))) << "I set by the reset";

    Command(ID_MPU_STEP).trigger();
    EXPECT_TRUE(PcLine().endsWith(PcText(Cpu().PC)));
    EXPECT_NE(Cpu().PC, start);

    Command(ID_MPU_RUN).trigger();
    const QStringList before = registers->Lines();
    RunSlices(3);
    EXPECT_EQ(registers->Lines(), before) << "a snapshot, not a live view";
    Command(ID_MPU_STOP).trigger();
    EXPECT_TRUE(PcLine().endsWith(PcText(Cpu().PC)));

    Command(ID_MPU_RESET).trigger();
    EXPECT_TRUE(PcLine().endsWith(PcText(start)));
}

TEST_F(DebugWindows, PortRowsChangeOnlyWhileThePortWindowIsVisible) {
    // The frame filled the rows with the registers as they were at its creation.
    const uint8_t initial = Io(0xCA);
    EXPECT_EQ(ports->Row(kPort5Row).data, initial);
    Cpu().Write8(kP5DDR, 0x03);
    Cpu().Write8(kP5DR, 0x01);
    EXPECT_EQ(ports->Row(kPort5Row).data, initial) << "hidden: nothing recorded";

    Command(ID_VIEW_PORT).trigger();
    ASSERT_TRUE(ports->isVisible());
    EXPECT_EQ(ports->Row(kPort5Row).data, initial) << "showing does not read the ports again";
    Cpu().Write8(kP5DR, 0x02);
    EXPECT_EQ(ports->Row(kPort5Row).direction, 0x03);
    EXPECT_EQ(ports->Row(kPort5Row).data, 0x02);

    // The switches write their port's row too.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier);
    QApplication::sendEvent(Frame().View(), &press);
    EXPECT_EQ(ports->Row(kPort4Row).data, Io(0xC7));
    EXPECT_EQ(ports->Row(kPort4Row).data >> 6 & 1, 0);
}

} // namespace

namespace {

// The serial monitors: one per channel, hidden at first, toggled from the 表示 menu with the
// command's check mark following the window (also when its close box hides it).
TEST_F(DebugWindows, SerialMonitorsToggleFromTheViewMenu) {
    for (int channel = 0; channel < 2; ++channel) {
        QAction& toggle = Command(ID_VIEW_SERIAL_MONITOR0 + channel);
        QWidget* monitor = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == QStringLiteral("シリアルモニタ SCI%1").arg(channel))
                monitor = w;
        ASSERT_NE(monitor, nullptr) << channel;
        EXPECT_FALSE(monitor->isVisible());
        EXPECT_TRUE(toggle.isCheckable());
        toggle.trigger();
        EXPECT_TRUE(monitor->isVisible());
        EXPECT_TRUE(toggle.isChecked());
        monitor->close();
        QApplication::processEvents();
        EXPECT_FALSE(monitor->isVisible());
        EXPECT_FALSE(toggle.isChecked());
    }
}

} // namespace

namespace {

// Every window of the tool window table: its command stands in the 表示 menu in the table's
// order, shows and hides the window, and its check mark follows. The logic analyser is one.
TEST_F(DebugWindows, EveryTableWindowTogglesFromTheViewMenu) {
    QMenu* view = nullptr;
    for (QAction* menu : Frame().menuBar()->actions())
        if (menu->text() == QStringLiteral("表示(&V)")) view = menu->menu();
    ASSERT_NE(view, nullptr);
    std::vector<QString> listed;
    for (QAction* item : view->actions())
        if (!item->isSeparator()) listed.push_back(item->objectName());
    std::vector<QString> table;
    for (const ToolWindowEntry& entry : ToolWindowTable())
        table.push_back(QString::number(entry.command));
    EXPECT_TRUE(std::search(listed.begin(), listed.end(), table.begin(), table.end()) !=
                listed.end());

    for (const ToolWindowEntry& entry : ToolWindowTable()) {
        QAction& toggle = Command(entry.command);
        EXPECT_TRUE(toggle.isCheckable()) << entry.command;
        EXPECT_FALSE(toggle.isChecked()) << entry.command;
        toggle.trigger();
        EXPECT_TRUE(toggle.isChecked()) << entry.command;
        toggle.trigger();
        EXPECT_FALSE(toggle.isChecked()) << entry.command;
    }
    QWidget* analyser = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == QStringLiteral("ロジックアナライザ")) analyser = w;
    ASSERT_NE(analyser, nullptr);
    Command(ID_VIEW_LOGIC_ANALYSER).trigger();
    EXPECT_TRUE(analyser->isVisible());
    analyser->close();
    QApplication::processEvents();
    EXPECT_FALSE(Command(ID_VIEW_LOGIC_ANALYSER).isChecked());
}

} // namespace
