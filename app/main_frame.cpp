#include "app/main_frame.h"

#include "app/app_settings.h"
#include "app/child_view.h"
#include "app/corvane_app.h"
#include "app/dialog_hooks.h"
#include "app/gdb_link.h"
#include "app/message_box.h"
#include "app/scenario_commands.h"
#include "app/tool_windows.h"
#include "board/board_wiring.h"
#include "board/ui/wnd_sc1602.h"
#include "core/h83048f.h"
#include "debugger/debug_run.h"
#include "loader/srecord_loader.h"
#include "peripherals/ports.h"
#include "resources/corvane_resources.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWhatsThis>
#include <algorithm>
#include <cstdio>

namespace {

constexpr QSize kToolbarButton{16, 15};

// The command prompts: the status bar text, and after the line break the tooltip.
struct CommandText {
    int id;
    const char* text;
    const char* prompt;
};
constexpr CommandText kCommands[] = {
    {ID_FILE_LOAD_ROM, "ROM読込(&O)...",
     "H8/3048F用のROMファイルを読み込みます\nH8/3048F用のROMファイルを読み込みます"},
    {ID_APP_EXIT, "アプリケーションの終了(&X)",
     "アプリケーションを終了し、ファイルの保存を指示\\終了"},
    {ID_MPU_RUN, "実行(&R)", "MPUの動作を開始します\nMPUの動作を開始します"},
    {ID_MPU_STOP, "停止(&S)", "MPUの動作を停止します\nMPUの動作を停止します"},
    {ID_MPU_STEP, "ステップ実行(&I)",
     "オペレーションコード単位で実行します\nオペレーションコード単位で実行します"},
    {ID_MPU_RESET, "リセット", "MPUをリセットします"},
    {ID_SET_MPU, "H8/3048F設定(&M)...", "H8/3048Fの初期状態を設定します"},
    {ID_SET_AD, "A/D変換値設定(&A)...", "AN0～7に掛かる電圧を設定します"},
    {ID_VIEW_TOOLBAR, "ツール バー(&T)", "ツール バーの 表示/非表示\nツール バーの表示切り替え"},
    {ID_VIEW_STATUS_BAR, "ステータス バー(&S)",
     "ステータス バーの 表示/非表示\nステータス バーの表示切り替え"},
    {ID_MPU_STEP_INTO, "ステップイン(&N)",
     "ソースの次の行まで実行します (行の情報のある関数の中へ)\nステップイン"},
    {ID_MPU_STEP_OVER, "ステップオーバー(&O)",
     "サブルーチン呼び出しを戻るまで実行します\nステップオーバー"},
    {ID_MPU_STEP_OUT, "ステップアウト(&U)",
     "現在のサブルーチンから戻るまで実行します\nステップアウト"},
    {ID_MPU_RUN_TO_CURSOR, "カーソル位置まで実行(&C)",
     "逆アセンブルウィンドウで選んだ命令の手前まで実行します\nカーソル位置まで実行"},
    {ID_HELP_FINDER, "トピックの検索(&H)", "ヘルプ トピックの一覧\nヘルプ トピック"},
    {ID_APP_ABOUT, "バージョン情報 Corvane(&A)...",
     "プログラム情報、バージョン、著作権を表示します。\nバージョン情報"},
    {ID_HELP, "ヘルプ", "現在のタスクまたはコマンドのヘルプを表示\nヘルプ"},
    {ID_CONTEXT_HELP, "ヘルプ",
     "クリックしたボタンやメニュー、ウィンドウについてヘルプを表示します。\nヘルプ"},
};

struct Accelerator {
    int id;
    QKeySequence key;
};
const Accelerator kAccelerators[] = {
    {ID_MPU_RUN, QKeySequence(Qt::Key_F5)},
    {ID_MPU_STOP, QKeySequence(Qt::Key_F8)},
    {ID_MPU_STEP, QKeySequence(Qt::Key_F10)},
    {ID_MPU_RESET, QKeySequence(Qt::Key_F12)},
    {ID_MPU_STEP_INTO, QKeySequence(Qt::Key_F11)},
    {ID_MPU_STEP_OVER, QKeySequence(Qt::SHIFT | Qt::Key_F10)},
    {ID_MPU_STEP_OUT, QKeySequence(Qt::SHIFT | Qt::Key_F11)},
    {ID_MPU_RUN_TO_CURSOR, QKeySequence(Qt::CTRL | Qt::Key_F10)},
    {ID_HELP, QKeySequence(Qt::Key_F1)},
    {ID_CONTEXT_HELP, QKeySequence(Qt::SHIFT | Qt::Key_F1)},
};

// The tool windows' commands stand in the 表示 menu and their buttons in the toolbar where this
// marks.
constexpr int kToolWindowCommands = -1;

struct ToolbarButton {
    int id; // 0: separator
    int image;
};
constexpr ToolbarButton kToolbarLayout[] = {
    {ID_FILE_LOAD_ROM, kOpen}, {0, 0},
    {ID_MPU_RUN, kRun},        {ID_MPU_STOP, kStop},
    {ID_MPU_STEP, kStep},      {0, 0},
    {kToolWindowCommands, 0},  {0, 0},
    {ID_APP_ABOUT, kAbout},    {ID_CONTEXT_HELP, kHelp},
};

// Menus: a command, or 0 for a separator.
struct MenuLayout {
    const char* title;
    std::initializer_list<int> items;
};
const MenuLayout kMenus[] = {
    {"ファイル(&F)", {ID_FILE_LOAD_ROM, ID_APP_EXIT}},
    {"実行(&R)",
     {ID_MPU_RUN, ID_MPU_STOP, ID_MPU_STEP, ID_MPU_STEP_INTO, ID_MPU_STEP_OVER, ID_MPU_STEP_OUT,
      ID_MPU_RUN_TO_CURSOR, 0, ID_MPU_RESET}},
    {"設定(&S)", {ID_SET_MPU, ID_SET_AD}},
    {"表示(&V)", {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, 0, kToolWindowCommands}},
    {"ヘルプ(&H)", {ID_HELP_FINDER, 0, ID_APP_ABOUT}},
};

const QString kIdleText = QStringLiteral("ヘルプを表示するには F1 キーを押してください。");
const QString kPaneMeasure = QStringLiteral("128000-1-1-1");
// The title names the chip's behaviour while it is in force; the standard model keeps the plain
// application name.
const QString kChipExactTitleMark = QStringLiteral(" [実チップ準拠]");
const QString kBehaviourTexts[2] = {QStringLiteral("標準動作"), QStringLiteral("実チップ準拠")};
const QString kRomLoadFailed = QStringLiteral("ROM読み込みに失敗しました");
const QString kRecentRomPrompt = QStringLiteral("このROMファイルを読み込みます");
const QString kRomLoadWarnings = QStringLiteral("ROMを読み込みましたが、不正なレコードがあります");
const QString kRomFilters[] = {QStringLiteral("ROMファイル(*.s, *.mot, *.elf) (*.s *.mot *.elf)"),
                               QStringLiteral("ALL Files(*.*) (*)")};

const QString kHelpOverview =
    QStringLiteral("Corvane: H8/3048F ボード エミュレータ\n"
                   "ファイル → ROM読込: ROMファイル (*.s, *.mot) を読み込みます\n"
                   "F5 実行 / F8 停止 / F10 ステップ実行 / F12 リセット\n"
                   "Shift+F10 ステップオーバー / Shift+F11 ステップアウト / "
                   "Ctrl+F10 カーソル位置まで実行 / F9 ブレークポイント (逆アセンブル)\n"
                   "Z / A / X / S キー: タクトスイッチ 1～4\n"
                   "Shift+F1: クリックした部分のヘルプ");

QIcon ToolbarIcon(const QPixmap& strip, int image) {
    if (image == kDisassembly)
        return QIcon(LoadBoardPicture(corvane_resources::kToolbarDisassembly));
    return QIcon(strip.copy(QRect(QPoint(image * kToolbarButton.width(), 0), kToolbarButton)));
}

// The first local file among dropped ones that is named like a ROM file (.mot or .s).
QString DroppedRom(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls()) {
        const QString suffix = QFileInfo(url.fileName()).suffix().toLower();
        if (url.isLocalFile() && (suffix == u"mot" || suffix == u"s" || suffix == u"elf"))
            return url.toLocalFile();
    }
    return {};
}

} // namespace

CMainFrame::CMainFrame(CCorvaneApp& app) : app_(app), debugger_(*app.Core()) {
    InitCorvaneResources();
    debugger_.SetForeignBreakpoints([this](uint32_t address) {
        return app_.GdbLink() && app_.GdbLink()->OwnsBreakpoint(address);
    });
    app_.Core()->OnInterruptThroughMask = [this](const H83048F::MaskedInterrupt& taken) {
        statusBar()->showMessage(DebugSession::InterruptThroughMaskText(taken.vector, taken.pc));
    };
    ShowBehaviour();
    QIcon icon;
    for (const char* path : corvane_resources::kAppIcon)
        icon.addFile(QString::fromLatin1(path));
    setWindowIcon(icon);
    resize(kRequestedWidth, kRequestedHeight);

    view_ = new CChildView(this, *app_.Core());
    setCentralWidget(view_);
    connect(view_, &CChildView::PortInputChanged, this, &CMainFrame::RecordPortData,
            Qt::DirectConnection);

    tools_ = std::make_unique<ToolWindows>(this, *app_.Core(), kDebugWindowGap,
                                           [this] { RefreshDebugWindows(); });
    CreateActions();
    CreateToolBar();
    CreateMenus();
    CreateStatusBar();
    setFocusProxy(view_);
    view_->setFocus();
    ApplySizeRule();

    CreateDebugWindows();
    RefreshDebugWindows();
    setAcceptDrops(true);

    connect(&app_, &CCorvaneApp::RunFlagChanged, this, &CMainFrame::UpdateCommandStates);
    connect(&app_, &CCorvaneApp::DebugStopped, this, &CMainFrame::OnDebugStopped);
    UpdateCommandStates();
}

CMainFrame::~CMainFrame() {
    app_.Core()->OnInterruptThroughMask = nullptr;
    DestroyDebugWindows();
}

RegisterWindow* CMainFrame::Registers() const {
    return tools_->Set().registers.get();
}
PortWindow* CMainFrame::Ports() const {
    return tools_->Set().ports.get();
}
MemoryWindow* CMainFrame::Memory() const {
    return tools_->Set().memory.get();
}
DisassemblyWindow* CMainFrame::Disassembly() const {
    return tools_->Set().disassembly.get();
}
SourceWindow* CMainFrame::Source() const {
    return tools_->Set().source.get();
}
CallStackWindow* CMainFrame::CallStackView() const {
    return tools_->Set().callStack.get();
}
VariablesWindow* CMainFrame::Variables() const {
    return tools_->Set().variables.get();
}

QAction* CMainFrame::Action(int commandId) const {
    auto found = actions_.find(commandId);
    return found == actions_.end() ? nullptr : found->second;
}

// --- Creation ---

QAction* CMainFrame::AddAction(int commandId, const QString& text, const QString& prompt) {
    QAction* action = nullptr;
    if (commandId == ID_VIEW_TOOLBAR) {
        action = toolBar_->toggleViewAction();
        action->setText(text);
    } else {
        action = new QAction(text, this);
    }
    const qsizetype lineBreak = prompt.indexOf(QLatin1Char('\n'));
    action->setStatusTip(prompt.left(lineBreak));
    action->setWhatsThis(prompt.left(lineBreak));
    if (lineBreak >= 0) action->setToolTip(prompt.mid(lineBreak + 1));
    action->setObjectName(QString::number(commandId));
    actions_[commandId] = action;
    return action;
}

void CMainFrame::CreateActions() {
    // The toolbar's own show/hide action serves as the toolbar command.
    toolBar_ = new QToolBar(this);
    for (const CommandText& command : kCommands)
        AddAction(command.id, QString::fromUtf8(command.text), QString::fromUtf8(command.prompt));
    for (const ToolWindowEntry& entry : ToolWindowTable())
        tools_->Bind(entry.command, AddAction(entry.command, QString::fromUtf8(entry.text),
                                              QString::fromUtf8(entry.prompt)));
    for (const Accelerator& accelerator : kAccelerators) {
        QAction* action = actions_.at(accelerator.id);
        action->setShortcut(accelerator.key);
        // The accelerators work in every window of Corvane, the debug windows included.
        action->setShortcutContext(Qt::ApplicationShortcut);
        addAction(action);
    }

    actions_.at(ID_VIEW_STATUS_BAR)->setCheckable(true);

    auto on = [this](int id, auto handler) {
        connect(actions_.at(id), &QAction::triggered, this, handler);
    };
    on(ID_FILE_LOAD_ROM, &CMainFrame::OnLoadRom);
    on(ID_APP_EXIT, &CMainFrame::close);
    on(ID_MPU_RUN, &CMainFrame::OnRun);
    on(ID_MPU_STOP, &CMainFrame::OnStop);
    on(ID_MPU_STEP, &CMainFrame::OnStep);
    on(ID_MPU_RESET, &CMainFrame::ResetMpu);
    on(ID_MPU_STEP_INTO, &CMainFrame::OnStepInto);
    on(ID_MPU_STEP_OVER, &CMainFrame::OnStepOver);
    on(ID_MPU_STEP_OUT, &CMainFrame::OnStepOut);
    on(ID_MPU_RUN_TO_CURSOR, &CMainFrame::OnRunToCursor);
    on(ID_SET_MPU, &CMainFrame::OnSettings);
    on(ID_SET_AD, &CMainFrame::OnAnalogInputs);
    on(ID_VIEW_STATUS_BAR, [this](bool visible) {
        statusBar()->setVisible(visible);
        ApplySizeRule();
    });
    on(ID_HELP_FINDER, &CMainFrame::OnHelpTopics);
    on(ID_APP_ABOUT, &CMainFrame::OnAbout);
    on(ID_HELP, &CMainFrame::OnHelp);
    on(ID_CONTEXT_HELP, [] { QWhatsThis::enterWhatsThisMode(); });
}

void CMainFrame::CreateToolBar() {
    toolBar_->setObjectName(QStringLiteral("128"));
    toolBar_->setWindowTitle(QStringLiteral("ツール バー"));
    toolBar_->setMovable(true);
    toolBar_->setFloatable(true);
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    toolBar_->setIconSize(kToolbarButton);
    const QPixmap strip = LoadBoardPicture(corvane_resources::kToolbar);
    auto addButton = [&](int id, int image) {
        QAction* action = actions_.at(id);
        action->setIcon(ToolbarIcon(strip, image));
        toolBar_->addAction(action);
    };
    for (const ToolbarButton& button : kToolbarLayout) {
        if (button.id == 0) {
            toolBar_->addSeparator();
        } else if (button.id == kToolWindowCommands) {
            for (const ToolWindowEntry& entry : ToolWindowTable())
                if (entry.toolbarImage != kNoButton) addButton(entry.command, entry.toolbarImage);
        } else {
            addButton(button.id, button.image);
        }
    }
    addToolBar(Qt::TopToolBarArea, toolBar_);
    // Showing, hiding, floating or docking the toolbar changes the frame's size at once.
    connect(toolBar_, &QToolBar::visibilityChanged, this, &CMainFrame::ApplySizeRule);
    connect(toolBar_, &QToolBar::topLevelChanged, this, &CMainFrame::ApplySizeRule);
    connect(toolBar_, &QToolBar::orientationChanged, this, &CMainFrame::ApplySizeRule);
}

void CMainFrame::CreateMenus() {
    for (const MenuLayout& layout : kMenus) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(layout.title));
        for (int id : layout.items) {
            if (id == 0) {
                menu->addSeparator();
            } else if (id == kToolWindowCommands) {
                for (const ToolWindowEntry& entry : ToolWindowTable()) {
                    if (entry.newGroup) menu->addSeparator();
                    menu->addAction(actions_.at(entry.command));
                }
            } else {
                menu->addAction(actions_.at(id));
            }
        }
        if (!fileMenu_) fileMenu_ = menu;
        if (*layout.items.begin() == ID_SET_MPU)
            scenarios_ = new ScenarioCommands(*this, *app_.Core(), *menu);
    }
    recentRoms_ = ReadRecentRoms(*OpenProfileStore());
    UpdateRecentRomMenu();
}

void CMainFrame::RememberRecentRoms(const QStringList& paths) {
    if (paths == recentRoms_) return;
    recentRoms_ = paths;
    WriteRecentRoms(*OpenProfileStore(), paths);
    UpdateRecentRomMenu();
}

// The recent ROM files stand in the ファイル menu between the load command and the exit command,
// set apart by separators and numbered from 1; with none the menu holds just the two commands.
void CMainFrame::UpdateRecentRomMenu() {
    // An entry may be the one whose command runs now: it goes once that has returned.
    for (QAction* action : std::as_const(recentActions_)) {
        fileMenu_->removeAction(action);
        action->deleteLater();
    }
    recentActions_.clear();
    if (recentRoms_.isEmpty()) return;
    QAction* exit = actions_.at(ID_APP_EXIT);
    recentActions_ << fileMenu_->insertSeparator(exit);
    for (int i = 0; i < recentRoms_.size(); ++i) {
        const QString path = recentRoms_[i];
        QString label = QDir::toNativeSeparators(path);
        label.replace(u'&', QStringLiteral("&&"));
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(label), fileMenu_);
        action->setObjectName(QString::number(ID_FILE_MRU_FILE1 + i));
        action->setStatusTip(kRecentRomPrompt);
        connect(action, &QAction::triggered, this, [this, path] { LoadRom(path); });
        fileMenu_->insertAction(exit, action);
        recentActions_ << action;
    }
    recentActions_ << fileMenu_->insertSeparator(exit);
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    // A normal widget gives way to the command prompts while they show.
    idleText_ = new QLabel(kIdleText, bar);
    bar->addWidget(idleText_, 1);
    const int paneWidth = bar->fontMetrics().horizontalAdvance(kPaneMeasure);
    for (int channel = 0; channel < 2; ++channel) {
        QLabel* pane = new QLabel(bar);
        pane->setObjectName(QString::number(101 + channel));
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // As wide as "128000-1-1-1", wider when a port name needs it (device paths).
        pane->setMinimumWidth(paneWidth + 2 * pane->frameWidth() + 2 * pane->margin());
        bar->addPermanentWidget(pane);
        serialPanes_[channel] = pane;
    }
}

// The windows that talk with the debugger are told how.
void CMainFrame::CreateDebugWindows() {
    tools_->Create();
    ToolWindowSet& windows = tools_->Set();
    if (windows.disassembly)
        windows.disassembly->SetBreakpointToggle([this](uint32_t a) { OnToggleBreakpoint(a); });
    if (windows.source) {
        windows.source->SetBreakpointToggle(
            [this](int file, uint32_t line) { OnToggleLineBreakpoint(file, line); });
        windows.source->SetFolderChosen([this](const QString& folder) {
            debugger_.AddSourceFolder(folder);
            SetSourceProgram();
            RefreshDebugWindows();
        });
        SetSourceProgram();
    }
    if (windows.callStack)
        windows.callStack->SetFrameChosen([this](int frame) { ShowFrame(size_t(frame)); });
    if (windows.variables)
        windows.variables->SetHandlers(
            {[this] { ShowVariables(); },
             [this](const std::string& expression) {
                 return shownFrame_ < frames_.size()
                            ? debugger_.Parts(frames_[shownFrame_], expression,
                                              Variables()->Hexadecimal())
                            : DebugSession::VariableRows();
             },
             [this](const std::string& expression, const std::string& value) {
                 return ChangeVariable(expression, value);
             },
             [this](const std::vector<std::string>& watches) { debugger_.SetWatches(watches); },
             [this](const DataWatchpoint& watch) { return debugger_.Watching(watch); },
             [this](const DataWatchpoint& watch) { debugger_.ToggleWatchpoint(watch); }});
}

void CMainFrame::DestroyDebugWindows() {
    tools_->Destroy();
}

// --- Size rule ---

void CMainFrame::ApplySizeRule() {
    if (!layout()) return;
    layout()->activate();
    const QSize size = layout()->totalMinimumSize();
    if (size.isValid() && (size != minimumSize() || size != maximumSize())) setFixedSize(size);
}

bool CMainFrame::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::LayoutRequest) ApplySizeRule();
    return handled;
}

// --- Command states ---

void CMainFrame::UpdateCommandStates() {
    const bool running = app_.RunFlag();
    actions_.at(ID_MPU_RUN)->setEnabled(romLoaded_ && !running);
    actions_.at(ID_MPU_STOP)->setEnabled(romLoaded_ && running);
    actions_.at(ID_MPU_STEP)->setEnabled(romLoaded_ && !running);
    for (int id : {ID_MPU_STEP_INTO, ID_MPU_STEP_OVER, ID_MPU_STEP_OUT, ID_MPU_RUN_TO_CURSOR})
        actions_.at(id)->setEnabled(romLoaded_ && !running);
    actions_.at(ID_VIEW_STATUS_BAR)->setChecked(!statusBar()->isHidden());
    tools_->UpdateChecks();
}

// --- Commands ---

void CMainFrame::OnLoadRom() {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({kRomFilters[0], kRomFilters[1]});
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setDefaultSuffix(QStringLiteral("s"));
    // Firmware is usually rebuilt and loaded again from where the last ROM came from.
    if (!recentRoms_.isEmpty()) dialog.setDirectory(QFileInfo(recentRoms_.constFirst()).path());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    LoadRom(dialog.selectedFiles().constFirst());
}

bool CMainFrame::LoadRom(const QString& path) {
    app_.SetRunFlag(false);
    romLoaded_ = false;
    UpdateCommandStates();
    const QByteArray fileName = QFile::encodeName(path);
    RomLoadReport report;
    const QString absolutePath = QFileInfo(path).absoluteFilePath();
    if (!LoadRomFile(fileName.constData(), app_.Core()->GetMemoryImage(), report)) {
        const std::string reason = RomRefusalText(fileName.toStdString(), report);
        std::fprintf(stderr, "corvane: cannot load ROM file %s\n", reason.c_str());
        // A recent file that no longer loads leaves the list.
        QStringList recent = recentRoms_;
        recent.removeAll(absolutePath);
        RememberRecentRoms(recent);
        ShowAppMessage(this, kRomLoadFailed, QString::fromLocal8Bit(reason));
        return false;
    }
    const QString symbols = debugger_.LoadRom(path);
    if (Disassembly()) Disassembly()->SetSymbols(debugger_.Symbols());
    if (Variables()) Variables()->SetWatches(debugger_.Watches());
    SetSourceProgram();
    ResetMpu();
    romLoaded_ = true;
    UpdateCommandStates();
    // Missing, foreign or corrupt symbols never stop the ROM: the status bar tells.
    statusBar()->showMessage(symbols);
    RememberRecentRoms(WithRecentRom(recentRoms_, absolutePath));
    // The file loaded, but some records did not read as they should: one box tells them all.
    QStringList warnings;
    for (const std::string& warning : RomWarningTexts(fileName.toStdString(), report)) {
        std::fprintf(stderr, "corvane: warning: %s\n", warning.c_str());
        warnings << QString::fromLocal8Bit(warning);
    }
    if (!warnings.isEmpty()) ShowAppMessage(this, kRomLoadWarnings, warnings.join(u'\n'));
    return true;
}

void CMainFrame::OnRun() {
    if (!romLoaded_ || app_.RunFlag()) return;
    // A plain run stops at breakpoints only.
    CancelDebugRun(*app_.Core());
    debugger_.EndLineStep();
    app_.SetRunFlag(true);
}

void CMainFrame::OnStop() {
    if (!romLoaded_ || !app_.RunFlag()) return;
    app_.SetRunFlag(false);
    // A step over or out stopped early is over.
    CancelDebugRun(*app_.Core());
    debugger_.EndLineStep();
    RefreshDebugWindows();
}

void CMainFrame::OnStep() {
    if (!romLoaded_ || app_.RunFlag()) return;
    app_.Core()->Step();
    RefreshDebugWindows();
}

void CMainFrame::ResetMpu() {
    const bool wasRunning = app_.RunFlag();
    app_.SetRunFlag(false);
    debugger_.EndLineStep();
    app_.Core()->Reset();
    view_->Lcd()->ResetLcd(app_.Core()->ChipExact);
    // The reset put the port registers to their reset values: the switches are told again,
    // the tact switches as released, so the input pins show them once more. No widget changes.
    for (int id = kTactSwitch1; id < kTactSwitch1 + kTactSwitchCount; ++id)
        view_->OnControlNotify(id, kNotifyReleased);
    view_->OnControlNotify(kDipSwitch, kNotifyPressed);
    ShowBehaviour();
    app_.SetRunFlag(wasRunning);
    RefreshDebugWindows();
}

void CMainFrame::OnSettings() {
    const bool wasRunning = app_.RunFlag();
    app_.SetRunFlag(false);
    ShowSettingsSheet(this, *app_.Core(), [this] { ResetMpu(); });
    if (QString error; !app_.ApplyGdbSettings(&error))
        statusBar()->showMessage(QStringLiteral("GDBサーバを開けません: ") + error);
    app_.SetRunFlag(wasRunning);
}

void CMainFrame::OnAnalogInputs() {
    ShowAnalogInputDialog(this, *app_.Core());
    scenarios_->AnalogVoltagesSet();
}

void CMainFrame::RefreshDebugWindows() {
    tools_->Refresh();
    RefreshCallStack();
}

// Walking the stack reads memory at every frame: only while a window shows it. `frame`: the
// frame to show when it still exists, else the innermost.
void CMainFrame::RefreshCallStack(size_t frame) {
    if (WalkCallStack(frame)) ShowVariables();
}

bool CMainFrame::WalkCallStack(size_t frame) {
    frames_.clear();
    auto shown = [](auto* window) { return window && window->Window()->isVisible(); };
    if (!romLoaded_ || !(shown(CallStackView()) || shown(Variables()))) return false;
    frames_ = debugger_.CallStack();
    shownFrame_ = frame < frames_.size() ? frame : 0;
    if (CallStackView())
        CallStackView()->SetFrames(debugger_.BacktraceLines(frames_), int(shownFrame_));
    return true;
}

void CMainFrame::ShowFrame(size_t frame) {
    if (frame >= frames_.size()) return;
    shownFrame_ = frame;
    if (Source()) Source()->ShowAddress(DebugSession::FrameLineAddress(frames_, frame));
    ShowVariables();
}

void CMainFrame::ShowVariables() {
    if (!Variables() || shownFrame_ >= frames_.size()) return;
    Variables()->SetRows(debugger_.Variables(frames_[shownFrame_], Variables()->Watches(),
                                             Variables()->Hexadecimal()));
}

std::string CMainFrame::ChangeVariable(const std::string& expression, const std::string& value) {
    if (app_.RunFlag()) return "Stop the MPU to change a value.";
    if (shownFrame_ >= frames_.size()) return "The MPU has no frame to change a value in.";
    const std::string error =
        debugger_.Change(frames_[shownFrame_], shownFrame_ == 0, expression, value);
    if (!error.empty()) return error;
    // The store may have changed what the other windows show, and the frames (a register);
    // the variables window makes its rows again itself once the edit has ended.
    ToolWindowSet& windows = tools_->Set();
    if (windows.registers) windows.registers->LoadSnapshot(*app_.Core());
    if (windows.memory) windows.memory->RefreshView();
    WalkCallStack(shownFrame_);
    return "";
}

void CMainFrame::SetSourceProgram() {
    if (!Source()) return;
    Source()->SetProgram(
        &debugger_.DebugInformation(), &debugger_.Sources(),
        [this](int file, uint32_t line) { return debugger_.LineHasBreakpoint(file, line); });
}

// --- Debugger ---

bool CMainFrame::SourceHasFocus() const {
    return Source() && Source()->Window()->isActiveWindow();
}

void CMainFrame::OnStepInto() {
    if (!romLoaded_ || app_.RunFlag()) return;
    StartDebugRun(debugger_.StepIntoLine() == DebugRun::RunUntilStop);
}

void CMainFrame::OnStepOver() {
    if (!romLoaded_ || app_.RunFlag()) return;
    if (SourceHasFocus()) return StartDebugRun(debugger_.StepOverLine() == DebugRun::RunUntilStop);
    StartDebugRun(StepOver(*app_.Core()) == DebugRun::RunUntilStop);
}

// By line as by instruction: the caller's line is where the return lands.
void CMainFrame::OnStepOut() {
    if (!romLoaded_ || app_.RunFlag()) return;
    StartDebugRun(StepOut(*app_.Core()) == DebugRun::RunUntilStop);
}

void CMainFrame::OnRunToCursor() {
    if (!romLoaded_ || app_.RunFlag()) return;
    if (SourceHasFocus()) {
        const std::optional<uint32_t> line = Source()->SelectedLine();
        const std::optional<DebugRun> run =
            line ? debugger_.RunToLine(Source()->ShownFile(), *line) : std::nullopt;
        if (run) StartDebugRun(*run == DebugRun::RunUntilStop);
        return;
    }
    const std::optional<uint32_t> cursor =
        Disassembly() ? Disassembly()->SelectedAddress() : std::nullopt;
    if (!cursor) return;
    StartDebugRun(RunToAddress(*app_.Core(), *cursor) == DebugRun::RunUntilStop);
}

// A command that runs until a stop sets the run flag: the pump runs it in ordinary slices, and
// Stop ends it early. One that completed at once shows where the MPU is.
void CMainFrame::StartDebugRun(bool running) {
    if (running)
        app_.SetRunFlag(true);
    else
        RefreshDebugWindows();
}

void CMainFrame::OnDebugStopped() {
    // A line step stopped at a breakpoint on the way is over.
    debugger_.EndLineStep();
    RefreshDebugWindows();
    if (app_.Core()->LastStop == StopReason::Breakpoint)
        statusBar()->showMessage(debugger_.BreakpointStopText());
    else if (app_.Core()->LastStop == StopReason::Watchpoint)
        statusBar()->showMessage(debugger_.WatchpointStopText());
    else
        statusBar()->clearMessage();
}

void CMainFrame::OnToggleBreakpoint(uint32_t address) {
    debugger_.ToggleBreakpoint(address);
    if (Disassembly()) Disassembly()->RefreshView();
    if (Source()) Source()->RefreshView();
}

void CMainFrame::OnToggleLineBreakpoint(int file, uint32_t line) {
    debugger_.ToggleLineBreakpoint(file, line);
    if (Disassembly()) Disassembly()->RefreshView();
    if (Source()) Source()->RefreshView();
}

void CMainFrame::OnAbout() {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("バージョン情報 Corvane"),
                    QStringLiteral("Corvane Version 1.0\nCopyright (C) 2026"), QMessageBox::Ok,
                    this);
    box.setIconPixmap(windowIcon().pixmap(32, 32));
    box.exec();
}

// F1: what the element under the pointer is; over no element of Corvane, the overview.
void CMainFrame::OnHelp() {
    const QPoint at = QCursor::pos();
    for (QWidget* widget = QApplication::widgetAt(at); widget; widget = widget->parentWidget()) {
        if (!widget->whatsThis().isEmpty()) {
            QWhatsThis::showText(at, widget->whatsThis(), widget);
            return;
        }
    }
    OnHelpTopics();
}

void CMainFrame::OnHelpTopics() {
    QWhatsThis::showText(view_->mapToGlobal(QPoint(view_->width() / 4, view_->height() / 4)),
                         kHelpOverview, view_);
}

// --- Status bar and port window ---

void CMainFrame::SetSerialPaneText(int channel, const QString& text) {
    if (channel < 0 || channel > 1) return;
    serialPanes_[channel]->setText(text);
}

QString CMainFrame::SerialPaneText(int channel) const {
    if (channel < 0 || channel > 1) return {};
    return serialPanes_[channel]->text();
}

// Every reset latches the behaviour; the GUI changes it only together with its own reset.
void CMainFrame::ShowBehaviour() {
    const QString name = QString::fromUtf8(kApplicationName);
    setWindowTitle(app_.Core()->ChipExact ? name + kChipExactTitleMark : name);
}

QString CMainFrame::BehaviourText() const {
    return kBehaviourTexts[windowTitle().endsWith(kChipExactTitleMark) ? 1 : 0];
}

void CMainFrame::RecordPortWrite(int portIndex, uint8_t direction, uint8_t data) {
    if (Ports() && Ports()->Window()->isVisible()) Ports()->SetRow(portIndex, direction, data);
}

void CMainFrame::RecordPortData(int portIndex, uint8_t data) {
    if (Ports() && Ports()->Window()->isVisible()) Ports()->SetRowData(portIndex, data);
}

// --- Showing and closing ---

// --- Dropped files ---

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedRom(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QString path = DroppedRom(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    // The drop ends first, so that the program the file came from is not kept waiting while a
    // message box of the load is open.
    QTimer::singleShot(0, this, [this, path] { LoadRom(path); });
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The debug windows go first, so that none of them keeps Corvane alive.
    DestroyDebugWindows();
    event->accept();
}
