// Corvane's debugger through the main frame on the debug_calls firmware: the disassembly
// window and its toggle, the symbols beside the ROM, breakpoints set in the margin and with F9,
// stops reported in the status bar, step over, step out, run to cursor, Stop during a step,
// and breakpoints kept per ROM file across runs of Corvane.

#include "app_fixture.h"

#include "app/app_settings.h"
#include "app/child_view.h"
#include "core/h83048f.h"
#include "debug/disassembly_view.h"
#include "debug/wnd_disassembly.h"
#include "debug/wnd_register.h"
#include "debugger/disassembler.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

// leaf(x) = 3x + 1; recurse(0) = leaf(0), recurse(n) = recurse(n - 1) ^ leaf(n).
uint16_t Recurse(uint16_t n) {
    return n == 0 ? 1 : uint16_t(Recurse(uint16_t(n - 1)) ^ (3 * n + 1));
}

class Debugger : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        Start();
        Attach();
    }
    void Attach() {
        window = dynamic_cast<CWndDisassembly*>(Frame().Disassembly());
        ASSERT_NE(window, nullptr);
        view = window->View();
    }
    void Restart() {
        app.reset();
        Start();
        Attach();
    }
    void LoadCalls(const QString& path = QStringLiteral(DEBUG_CALLS_MOT)) {
        ASSERT_TRUE(Frame().LoadRom(path));
        if (!window->isVisible()) Command(ID_VIEW_DISASSEMBLY).trigger();
    }
    uint32_t Address(const char* name) const {
        const SymbolTable* symbols = Frame().Debugger().Symbols();
        const Symbol* symbol = symbols ? symbols->Find(name) : nullptr;
        EXPECT_NE(symbol, nullptr) << name;
        return symbol ? symbol->address : 0;
    }
    // The instruction after the first call of `callee` in `caller`.
    uint32_t CallSite(const char* caller, const char* callee) const {
        const uint32_t end = *Frame().Debugger().Symbols()->NextAddressAfter(Address(caller));
        for (uint32_t a = Address(caller); a < end;) {
            const Disassembly d = Disassemble(Cpu().Image.get() + a, a);
            if (d.flow == FlowKind::Call && d.target == Address(callee)) return a;
            a += d.length;
        }
        ADD_FAILURE() << "no call of " << callee << " in " << caller;
        return 0;
    }
    uint32_t After(uint32_t address) const {
        return address + Disassemble(Cpu().Image.get() + address, address).length;
    }
    void GoTo(const QString& text) {
        window->AddressBox()->setText(text);
        QTest::keyClick(window->AddressBox(), Qt::Key_Return);
    }
    QString Hex(uint32_t address) const {
        return QStringLiteral("%1").arg(address, 6, 16, QLatin1Char('0')).toUpper();
    }
    int RowOf(uint32_t address) const {
        const auto lines = view->VisibleLines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].position == ListingPosition{address, false}) return int(i);
        return -1;
    }
    void ClickMargin(uint32_t address) {
        GoTo(Hex(address));
        const int row = RowOf(address);
        ASSERT_GE(row, 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          QPoint(2, row * view->Cell().height() + 2));
    }
    // Keys as the window system delivers them: to the focus widget of the active frame.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        Frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
        QTest::keyClick(Frame().View(), key, modifiers);
    }
    // Pump passes until the run flag clears; false when it never does.
    bool RunUntilStopped(int passes = 200) {
        for (int i = 0; i < passes && app->RunFlag(); ++i)
            RunSlices(1);
        return !app->RunFlag();
    }
    QString Status() const { return Frame().statusBar()->currentMessage(); }
    bool Enabled(int id) const { return Command(id).isEnabled(); }

    CWndDisassembly* window = nullptr;
    CDisassemblyView* view = nullptr;
};

TEST_F(Debugger, WindowIsHiddenAtStartAndToggledFromTheViewMenuAndTheToolbar) {
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(Command(ID_VIEW_DISASSEMBLY).isChecked());
    EXPECT_EQ(Command(ID_VIEW_DISASSEMBLY).text(), QStringLiteral("逆アセンブルウィンドウ(&D)"));
    EXPECT_TRUE(
        Frame().menuBar()->actions()[3]->menu()->actions().contains(&Command(ID_VIEW_DISASSEMBLY)));
    EXPECT_TRUE(Frame().ToolBar()->actions().contains(&Command(ID_VIEW_DISASSEMBLY)));
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->parentWidget(), &Frame()) << "owned by the frame, like the register window";

    Command(ID_VIEW_DISASSEMBLY).trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(Command(ID_VIEW_DISASSEMBLY).isChecked());
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(Command(ID_VIEW_DISASSEMBLY).isChecked());
}

TEST_F(Debugger, CommandsAreEnabledLikeStep) {
    const int ids[] = {ID_MPU_STEP_OVER, ID_MPU_STEP_OUT, ID_MPU_RUN_TO_CURSOR};
    const QKeySequence keys[] = {QKeySequence(Qt::SHIFT | Qt::Key_F10),
                                 QKeySequence(Qt::SHIFT | Qt::Key_F11),
                                 QKeySequence(Qt::CTRL | Qt::Key_F10)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Command(ids[i]).shortcut(), keys[i]);
        EXPECT_FALSE(Enabled(ids[i])) << "no ROM";
    }
    Key(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_FALSE(app->RunFlag()) << "a disabled step over does nothing";

    LoadCalls();
    for (int id : ids)
        EXPECT_TRUE(Enabled(id)) << "loaded, stopped";
    Command(ID_MPU_RUN).trigger();
    for (int id : ids)
        EXPECT_FALSE(Enabled(id)) << "running";
}

TEST_F(Debugger, SymbolsComeFromTheCoffBesideTheRomOrTheStatusBarSaysWhyNot) {
    LoadCalls();
    const size_t count = Frame().Debugger().Symbols()->All().size();
    EXPECT_EQ(Status(),
              QStringLiteral("シンボル: debug_calls.coff から %1 個を読み込みました").arg(count));

    QTemporaryDir dir;
    const QString rom = dir.filePath(QStringLiteral("debug_calls.mot"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DEBUG_CALLS_MOT), rom));
    LoadCalls(rom);
    EXPECT_TRUE(Frame().RomLoaded());
    EXPECT_EQ(Frame().Debugger().Symbols(), nullptr);
    EXPECT_EQ(Status(), QStringLiteral("シンボルなし: debug_calls.coff がありません"));

    QFile coff(dir.filePath(QStringLiteral("debug_calls.coff")));
    ASSERT_TRUE(coff.open(QIODevice::WriteOnly));
    coff.write("not a COFF file at all");
    coff.close();
    LoadCalls(rom);
    EXPECT_TRUE(Frame().RomLoaded());
    EXPECT_EQ(Frame().Debugger().Symbols(), nullptr);
    EXPECT_TRUE(
        Status().startsWith(QStringLiteral("シンボルなし: debug_calls.coff を読み込めません (")))
        << Status().toStdString();
    // The listing has no label lines without symbols.
    for (const auto& line : view->VisibleLines())
        EXPECT_FALSE(line.position.label);
}

TEST_F(Debugger, ABreakpointStopsTheRunAndRunGoesOnFromIt) {
    LoadCalls();
    const uint32_t leaf = Address("leaf");
    ClickMargin(leaf);
    EXPECT_TRUE(Cpu().Debug.breakpoints.Contains(leaf));

    Key(Qt::Key_F5);
    ASSERT_TRUE(RunUntilStopped());
    EXPECT_EQ(Cpu().PC, leaf);
    EXPECT_EQ(Status(), QStringLiteral("ブレークポイント %1 <leaf> で停止しました").arg(Hex(leaf)));
    EXPECT_TRUE(Enabled(ID_MPU_RUN));
    EXPECT_FALSE(Enabled(ID_MPU_STOP));
    auto* registers = dynamic_cast<CWndRegister*>(Frame().Registers());
    ASSERT_NE(registers, nullptr);
    EXPECT_TRUE(registers->Lines().value(5).endsWith(QStringLiteral("00") + Hex(leaf)));
    const int row = RowOf(leaf);
    ASSERT_GE(row, 0);
    EXPECT_TRUE(view->VisibleLines()[size_t(row)].pc);
    EXPECT_TRUE(view->VisibleLines()[size_t(row)].breakpoint);

    // Run again: the instruction at the breakpoint executes and the run goes on to the next
    // call of leaf.
    const uint64_t before = Cpu().InstructionCount;
    Key(Qt::Key_F5);
    ASSERT_TRUE(RunUntilStopped());
    EXPECT_EQ(Cpu().PC, leaf);
    EXPECT_GT(Cpu().InstructionCount, before + 5);

    // F9 on the selected line clears it; the run then goes on.
    GoTo(QStringLiteral("leaf"));
    QTest::keyClick(view, Qt::Key_F9);
    EXPECT_FALSE(Cpu().Debug.breakpoints.Contains(leaf));
    Key(Qt::Key_F5);
    RunSlices(3);
    EXPECT_TRUE(app->RunFlag());
}

TEST_F(Debugger, StepOverAndStepOutWithTheirKeys) {
    LoadCalls();
    // To main's call of recurse(4), with a breakpoint set and cleared again with F9.
    const uint32_t site = CallSite("main", "recurse");
    GoTo(Hex(site));
    QTest::keyClick(view, Qt::Key_F9);
    Key(Qt::Key_F5);
    ASSERT_TRUE(RunUntilStopped());
    ASSERT_EQ(Cpu().PC, site);
    GoTo(Hex(site));
    QTest::keyClick(view, Qt::Key_F9);
    ASSERT_TRUE(Cpu().Debug.breakpoints.Empty());

    const uint32_t stack = Cpu().ER[7];
    Key(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(app->RunFlag()) << "the call runs in ordinary slices";
    ASSERT_TRUE(RunUntilStopped());
    EXPECT_EQ(Cpu().PC, After(site));
    EXPECT_EQ(Cpu().ER[7], stack);
    EXPECT_EQ(uint16_t(Cpu().ER[0]), Recurse(4));
    EXPECT_EQ(Status(), QString()) << "no breakpoint to report";
    EXPECT_EQ(window->SelectedAddress(), After(site)) << "the window follows the PC";

    // Shift+F10 on a plain instruction is one step (after which a pending interrupt may be
    // taken).
    const uint64_t instructions = Cpu().InstructionCount;
    Key(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_FALSE(app->RunFlag());
    EXPECT_EQ(Cpu().InstructionCount, instructions + 1);

    // Into leaf by a breakpoint, then out of it with Shift+F11.
    Cpu().Debug.breakpoints.Add(Address("leaf"));
    Key(Qt::Key_F5);
    ASSERT_TRUE(RunUntilStopped());
    Cpu().Debug.breakpoints.Clear();
    Key(Qt::Key_F11, Qt::ShiftModifier);
    ASSERT_TRUE(RunUntilStopped());
    EXPECT_EQ(Cpu().PC, After(CallSite("recurse", "leaf")));
}

TEST_F(Debugger, RunToCursorRunsToTheSelectedLine) {
    LoadCalls();
    GoTo(QStringLiteral("leaf"));
    ASSERT_EQ(window->SelectedAddress(), Address("leaf"));
    Key(Qt::Key_F10, Qt::ControlModifier);
    ASSERT_TRUE(RunUntilStopped());
    EXPECT_EQ(Cpu().PC, Address("leaf"));
    EXPECT_FALSE(Cpu().Debug.Active()) << "the cursor is no breakpoint";
}

TEST_F(Debugger, StopEndsAStepThatHasNotArrived) {
    LoadCalls();
    // main never returns: its end is never reached.
    GoTo(QStringLiteral("exit_sleep"));
    Key(Qt::Key_F10, Qt::ControlModifier);
    RunSlices(5);
    EXPECT_TRUE(app->RunFlag());
    Key(Qt::Key_F8);
    EXPECT_FALSE(app->RunFlag());
    EXPECT_FALSE(Cpu().Debug.Active());
    Key(Qt::Key_F5);
    RunSlices(5);
    EXPECT_TRUE(app->RunFlag()) << "nothing left over stops a plain run";
}

TEST_F(Debugger, BreakpointsAreKeptPerRomFileAcrossRuns) {
    LoadCalls();
    const uint32_t leaf = Address("leaf"), recurse = Address("recurse");
    ClickMargin(recurse);
    ClickMargin(leaf);
    ClickMargin(Address("main"));
    ClickMargin(Address("main")); // on and off again

    Restart();
    EXPECT_TRUE(Cpu().Debug.breakpoints.Empty());
    LoadCalls();
    EXPECT_EQ(Cpu().Debug.breakpoints.Addresses(), (std::vector<uint32_t>{leaf, recurse}));
    GoTo(QStringLiteral("leaf"));
    EXPECT_TRUE(view->VisibleLines()[size_t(RowOf(leaf))].breakpoint);

    // Another ROM has its own (none); coming back brings these again.
    LoadDemo();
    EXPECT_TRUE(Cpu().Debug.breakpoints.Empty());
    LoadCalls();
    EXPECT_EQ(Cpu().Debug.breakpoints.Addresses(), (std::vector<uint32_t>{leaf, recurse}));
}

TEST_F(Debugger, StoredBreakpointsSkipBadWordsAndKeepTheRecentRoms) {
    std::unique_ptr<QSettings> store = OpenProfileStore();
    store->setValue(QStringLiteral("Breakpoints/size"), 1);
    store->setValue(QStringLiteral("Breakpoints/1/rom"), QStringLiteral("/a b/ロム.mot"));
    store->setValue(QStringLiteral("Breakpoints/1/addresses"),
                    QStringLiteral("00015A zz 000145 1000000  000144 00015a -2"));
    EXPECT_EQ(ReadStoredBreakpoints(*store, QStringLiteral("/a b/ロム.mot")),
              (std::vector<uint32_t>{0x144, 0x15A}));
    EXPECT_TRUE(ReadStoredBreakpoints(*store, QStringLiteral("/other.mot")).empty());

    for (int i = 0; i <= kStoredBreakpointRoms; ++i)
        WriteStoredBreakpoints(*store, QStringLiteral("/rom%1.mot").arg(i), {uint32_t(2 * i)});
    EXPECT_TRUE(ReadStoredBreakpoints(*store, QStringLiteral("/a b/ロム.mot")).empty())
        << "the oldest ROM gave way";
    EXPECT_EQ(ReadStoredBreakpoints(*store, QStringLiteral("/rom1.mot")),
              (std::vector<uint32_t>{2}));
    EXPECT_EQ(store->value(QStringLiteral("Breakpoints/1/rom")).toString(),
              QStringLiteral("/rom%1.mot").arg(kStoredBreakpointRoms))
        << "the most recent first";
    WriteStoredBreakpoints(*store, QStringLiteral("/rom1.mot"), {});
    EXPECT_TRUE(ReadStoredBreakpoints(*store, QStringLiteral("/rom1.mot")).empty());
    EXPECT_EQ(store->value(QStringLiteral("Breakpoints/size")).toInt(), kStoredBreakpointRoms - 1);
}

} // namespace
