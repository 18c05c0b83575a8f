// The source window through the main frame on the source-level debugging firmware: the file
// that is not found beside the ROM and the folder chosen for it (kept per ROM), a breakpoint set
// on a line with F9 and cleared in the margin, stepping by line into a call and back out, step
// over and run to cursor by line while the window has focus.

#include "app_fixture.h"

#include "app/app_settings.h"
#include "core/h83048f.h"
#include "debug/wnd_call_stack.h"
#include "debug/wnd_source.h"
#include "debug/wnd_variables.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>

namespace {

class SourceWindowTest : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        Start();
        window = dynamic_cast<CWndSource*>(Frame().Source());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(Frame().LoadRom(QStringLiteral(SOURCEDEBUG_MOT)));
        Command(ID_VIEW_SOURCE).trigger();
        ASSERT_TRUE(window->isVisible());
    }
    const DebugInfo& Debug() const { return Frame().Debugger().DebugInformation(); }
    uint32_t Pc() const { return Cpu().PC & Cpu().AddressMask; }
    const DebugLine* PcLine() const { return Debug().LineAt(Pc()); }
    std::string Function() const {
        const DebugFunction* f = Debug().FunctionAt(Pc());
        return f ? f->name : "";
    }
    bool RunUntilStopped() {
        for (int i = 0; i < 200 && app->RunFlag(); ++i)
            RunSlices(1);
        return !app->RunFlag();
    }
    void OpenFile(const char* name) {
        const int index = window->FileBox()->findText(QString::fromLatin1(name));
        ASSERT_GE(index, 0);
        window->FileBox()->setCurrentIndex(index);
        emit window->FileBox()->activated(index);
    }
    // main.c's folder, chosen with the window's button.
    void ChooseSourceFolder() {
        ASSERT_FALSE(window->FolderButton()->isHidden());
        window->FolderButton()->click();
        auto* dialog = window->findChild<QFileDialog*>();
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(QStringLiteral(SOURCEDEBUG_SOURCE_DIR "/.."));
        dialog->selectFile(QStringLiteral(SOURCEDEBUG_SOURCE_DIR));
        static_cast<QDialog*>(dialog)->accept();
    }
    void FocusSource() {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    CWndSource* window = nullptr;
};

TEST_F(SourceWindowTest, AMissingFileGetsItsFolderChosenAndKeptForTheRom) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("ソース"));
    EXPECT_TRUE(Command(ID_VIEW_SOURCE).isChecked());
    OpenFile("main.c");
    EXPECT_TRUE(window->Notice().contains(QStringLiteral("main.c が見つかりません")))
        << window->Notice().toStdString();
    ChooseSourceFolder();
    EXPECT_TRUE(window->Notice().isEmpty()) << window->Notice().toStdString();
    EXPECT_EQ(window->FileBox()->currentText(), QStringLiteral("main.c"));
    EXPECT_EQ(window->View()->document()->findBlockByNumber(20).text(),
              QStringLiteral("int fact(int n) {"));

    std::unique_ptr<QSettings> store = OpenProfileStore();
    const QString rom = QFileInfo(QStringLiteral(SOURCEDEBUG_MOT)).canonicalFilePath();
    EXPECT_EQ(ReadStoredSourceFolders(*store, rom).value(0),
              QFileInfo(QStringLiteral(SOURCEDEBUG_SOURCE_DIR)).absoluteFilePath());
    // Loaded again, the ROM finds its sources at once.
    ASSERT_TRUE(Frame().LoadRom(QStringLiteral(SOURCEDEBUG_MOT)));
    OpenFile("shapes.c");
    EXPECT_TRUE(window->Notice().isEmpty());
}

TEST_F(SourceWindowTest, LineBreakpointRunAndStepsByLine) {
    OpenFile("main.c");
    ChooseSourceFolder();
    const int mainFile = Debug().FindFile("main.c");

    // F9 on line 24 sets its breakpoint; Run stops there and the window marks the line.
    window->View()->SelectLine(24);
    QTest::keyClick(window->View(), Qt::Key_F9);
    const std::vector<uint32_t> addresses = Debug().AddressesOfLine(mainFile, 24);
    ASSERT_FALSE(addresses.empty());
    for (uint32_t a : addresses)
        EXPECT_TRUE(Cpu().Debug.breakpoints.Contains(a));
    EXPECT_TRUE(Frame().Debugger().LineHasBreakpoint(mainFile, 24));
    Command(ID_MPU_RUN).trigger();
    ASSERT_TRUE(RunUntilStopped());
    ASSERT_EQ(Pc(), addresses[0]);
    EXPECT_EQ(window->View()->MarkedLine(), 24u);

    // A click in the margin clears it again.
    QTest::mouseClick(window->View()->Margin(), Qt::LeftButton, {},
                      window->View()->MarginPoint(24));
    EXPECT_FALSE(Frame().Debugger().LineHasBreakpoint(mainFile, 24));
    EXPECT_TRUE(Cpu().Debug.breakpoints.Empty());

    // F11 into the recursive call: the callee's first line after its prologue, one frame down.
    const uint32_t outer = Cpu().ER[7];
    Command(ID_MPU_STEP_INTO).trigger();
    ASSERT_TRUE(RunUntilStopped());
    EXPECT_EQ(Function(), "fact");
    EXPECT_LT(Cpu().ER[7], outer);
    EXPECT_EQ(window->View()->MarkedLine(), 22u);

    // Shift+F11 back to the caller's line 24, at the caller's stack level.
    FocusSource();
    Command(ID_MPU_STEP_OUT).trigger();
    ASSERT_TRUE(RunUntilStopped());
    EXPECT_EQ(Cpu().ER[7], outer);
    EXPECT_EQ(window->View()->MarkedLine(), 24u);

    // Shift+F10 with the source window in focus finishes the line: the next stop is the start
    // of a line, not the next instruction.
    Command(ID_MPU_STEP_OVER).trigger();
    ASSERT_TRUE(RunUntilStopped());
    ASSERT_NE(PcLine(), nullptr);
    EXPECT_EQ(PcLine()->address, Pc());

    // Ctrl+F10 runs to the line selected in main.c.
    OpenFile("main.c");
    window->View()->SelectLine(42);
    Command(ID_MPU_RUN_TO_CURSOR).trigger();
    ASSERT_TRUE(RunUntilStopped());
    EXPECT_EQ(Function(), "main");
    EXPECT_EQ(window->View()->MarkedLine(), 42u);
    EXPECT_EQ(Cpu().Debug.observer, nullptr);
}

TEST_F(SourceWindowTest, ChoosingACallerFrameShowsItsLine) {
    OpenFile("main.c");
    ChooseSourceFolder();
    auto* stack = dynamic_cast<CWndCallStack*>(Frame().CallStackView());
    ASSERT_NE(stack, nullptr);
    Command(ID_VIEW_CALL_STACK).trigger();
    EXPECT_TRUE(stack->isVisible());
    EXPECT_EQ(stack->windowTitle(), QStringLiteral("呼び出し履歴"));

    // The second arrival at line 24: fact(4) called by fact(5) called by main.
    window->View()->SelectLine(24);
    QTest::keyClick(window->View(), Qt::Key_F9);
    for (int run = 0; run < 2; ++run) {
        Command(ID_MPU_RUN).trigger();
        ASSERT_TRUE(RunUntilStopped());
    }
    QListWidget* list = stack->List();
    ASSERT_GE(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("#0  fact (n=4) at main.c:24"));
    EXPECT_TRUE(list->item(1)->text().endsWith(QStringLiteral("in fact (n=5) at main.c:24")))
        << list->item(1)->text().toStdString();
    EXPECT_TRUE(list->item(2)->text().contains(QStringLiteral("in main () at main.c:41")))
        << list->item(2)->text().toStdString();
    EXPECT_EQ(list->currentRow(), 0);

    list->setCurrentRow(2);
    EXPECT_EQ(window->View()->MarkedLine(), 41u);
    list->setCurrentRow(1);
    EXPECT_EQ(window->View()->MarkedLine(), 24u);
}

TEST_F(SourceWindowTest, VariablesOfTheChosenFrame) {
    auto* variables = dynamic_cast<CWndVariables*>(Frame().Variables());
    ASSERT_NE(variables, nullptr);
    Command(ID_VIEW_CALL_STACK).trigger();
    Command(ID_VIEW_VARIABLES).trigger();
    EXPECT_EQ(variables->windowTitle(), QStringLiteral("変数"));
    OpenFile("main.c");
    ChooseSourceFolder();
    window->View()->SelectLine(24);
    QTest::keyClick(window->View(), Qt::Key_F9);
    Command(ID_MPU_RUN).trigger();
    ASSERT_TRUE(RunUntilStopped());

    auto value = [&](int section, const char* name) -> QString {
        QTreeWidgetItem* top = variables->Tree()->topLevelItem(section);
        for (int i = 0; top && i < top->childCount(); ++i)
            if (top->child(i)->text(0) == QLatin1String(name)) return top->child(i)->text(2);
        return QStringLiteral("(none)");
    };
    EXPECT_EQ(value(0, "n"), QStringLiteral("5"));
    EXPECT_EQ(value(1, "g_count"), QStringLiteral("46"));
    EXPECT_EQ(value(1, "g_pt"), QStringLiteral("{x = 3, y = -4}"));
    // main's frame: fact's argument is gone.
    auto* stack = dynamic_cast<CWndCallStack*>(Frame().CallStackView());
    stack->List()->setCurrentRow(1);
    EXPECT_EQ(value(0, "n"), QStringLiteral("(none)"));
    EXPECT_EQ(value(1, "g_count"), QStringLiteral("46"));
}

// Stopped in fact(5): a structure expanded (and still expanded after the next change), watch
// expressions added and removed, hexadecimal shown, and a global changed in place.
TEST_F(SourceWindowTest, VariablesExpandWatchAndChangeInPlace) {
    auto* variables = dynamic_cast<CWndVariables*>(Frame().Variables());
    ASSERT_NE(variables, nullptr);
    Command(ID_VIEW_VARIABLES).trigger();
    OpenFile("main.c");
    ChooseSourceFolder();
    window->View()->SelectLine(24);
    QTest::keyClick(window->View(), Qt::Key_F9);
    Command(ID_MPU_RUN).trigger();
    ASSERT_TRUE(RunUntilStopped());

    auto row = [&](int section, const char* name) -> QTreeWidgetItem* {
        QTreeWidgetItem* top = variables->Tree()->topLevelItem(section);
        for (int i = 0; top && i < top->childCount(); ++i)
            if (top->child(i)->text(0) == QLatin1String(name)) return top->child(i);
        return nullptr;
    };
    auto texts = [](QTreeWidgetItem* item) {
        QStringList parts;
        for (int i = 0; item && i < item->childCount(); ++i)
            parts << item->child(i)->text(0) + QLatin1Char('=') + item->child(i)->text(2);
        return parts.join(QLatin1Char(' '));
    };
    QTreeWidgetItem* point = row(1, "g_pt");
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->text(1), QStringLiteral("struct point"));
    point->setExpanded(true);
    EXPECT_EQ(texts(point), QStringLiteral("x=3 y=-4"));

    variables->WatchInput()->setText(QStringLiteral("g_arr[4] "));
    QTest::keyClick(variables->WatchInput(), Qt::Key_Return);
    variables->WatchInput()->setText(QStringLiteral("nosuch"));
    QTest::keyClick(variables->WatchInput(), Qt::Key_Return);
    EXPECT_EQ(texts(variables->Tree()->topLevelItem(2)),
              QStringLiteral("g_arr[4]=13 nosuch=No symbol \"nosuch\" in current context."));
    variables->RemoveWatch(row(2, "nosuch"));
    EXPECT_EQ(texts(variables->Tree()->topLevelItem(2)), QStringLiteral("g_arr[4]=13"));
    // Kept per ROM: loaded again, the ROM brings its watches back.
    variables->SetWatches({});
    ASSERT_TRUE(Frame().LoadRom(QStringLiteral(SOURCEDEBUG_MOT)));
    EXPECT_EQ(variables->Watches(), std::vector<std::string>{"g_arr[4]"});
    Command(ID_MPU_RUN).trigger();
    ASSERT_TRUE(RunUntilStopped());

    variables->HexToggle()->click();
    EXPECT_EQ(row(1, "g_count")->text(2), QStringLiteral("0x2e"));
    EXPECT_EQ(texts(row(1, "g_pt")), QStringLiteral("x=0x3 y=0xfffc"));

    // Changing g_count: typed into its value, stored in the MPU's RAM, shown again in red.
    // The open editor (a closed one lingers until it is deleted later).
    auto editor = [&]() -> QLineEdit* {
        for (auto* line : variables->Tree()->viewport()->findChildren<QLineEdit*>())
            if (line->isVisible()) return line;
        return nullptr;
    };
    auto change = [&](const char* name, const char* text) {
        variables->EditValue(row(1, name));
        QLineEdit* open = editor();
        ASSERT_NE(open, nullptr);
        open->setText(QString::fromLatin1(text));
        QTest::keyClick(open, Qt::Key_Return);
        // The editor commits on a queued call; the rows are made again on another.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    };
    const uint32_t count = uint32_t(Debug().FindVariable("g_count", Pc())->location);
    change("g_count", "100");
    EXPECT_EQ(Cpu().Read16(count), 100u);
    EXPECT_EQ(row(1, "g_count")->text(2), QStringLiteral("0x64"));
    EXPECT_EQ(row(1, "g_count")->foreground(2).color(), QColor(200, 0, 0));
    EXPECT_TRUE(variables->Message()->text().isEmpty());
    EXPECT_EQ(texts(row(1, "g_pt")), QStringLiteral("x=0x3 y=0xfffc"));

    change("g_count", "70000");
    EXPECT_EQ(variables->Message()->text(), QStringLiteral("70000 does not fit in int (2 bytes)."));
    EXPECT_EQ(Cpu().Read16(count), 100u);
    EXPECT_EQ(row(1, "g_count")->text(2), QStringLiteral("0x64"));
    // A structure as a whole cannot be typed into.
    variables->EditValue(row(1, "g_pt"));
    EXPECT_EQ(editor(), nullptr);

    // 書き込みで停止 on g_count: main's last line writes it, and the MPU stops right after.
    auto menuAction = [&](QTreeWidgetItem* item, const char* text) -> QAction* {
        QMenu* menu = variables->ItemMenu(item);
        menu->deleteLater();
        for (QAction* action : menu->actions())
            if (action->text() == QString::fromUtf8(text)) return action;
        return nullptr;
    };
    QAction* stopOnWrite = menuAction(row(1, "g_count"), "書き込みで停止");
    ASSERT_NE(stopOnWrite, nullptr);
    EXPECT_FALSE(stopOnWrite->isChecked());
    stopOnWrite->trigger();
    EXPECT_TRUE(Cpu().Debug.watches.Contains({count, 2, WatchKind::Write}));
    EXPECT_TRUE(menuAction(row(1, "g_count"), "書き込みで停止")->isChecked());
    EXPECT_FALSE(menuAction(row(1, "g_count"), "読み出しで停止")->isChecked());
    Cpu().Debug.breakpoints.Clear();
    Command(ID_MPU_RUN).trigger();
    ASSERT_TRUE(RunUntilStopped());
    EXPECT_EQ(Cpu().LastStop, StopReason::Watchpoint);
    EXPECT_EQ(Function(), "main");
    const QString stop = Frame().statusBar()->currentMessage();
    EXPECT_TRUE(stop.startsWith(QStringLiteral("書き込みで停止しました")) &&
                stop.contains(QString::number(count, 16), Qt::CaseInsensitive))
        << stop.toStdString();
    EXPECT_EQ(row(1, "g_count")->text(2), QStringLiteral("0x7a")); // fact(5) + here.y = 122
}

TEST_F(SourceWindowTest, OutsideTheSourceWindowStepOverStaysOneInstruction) {
    window->hide();
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    const uint32_t pc = Pc();
    Command(ID_MPU_STEP_OVER).trigger();
    ASSERT_TRUE(RunUntilStopped());
    EXPECT_NE(Pc(), pc);
    EXPECT_EQ(Cpu().Debug.observer, nullptr);
    EXPECT_EQ(Command(ID_MPU_STEP_INTO).shortcut(), QKeySequence(Qt::Key_F11));
    EXPECT_EQ(Command(ID_MPU_STEP).shortcut(), QKeySequence(Qt::Key_F10));
}

} // namespace
