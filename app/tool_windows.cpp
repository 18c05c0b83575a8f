#include "app/tool_windows.h"

#include "app/main_frame.h"
#include "app/message_box.h"
#include "app/tool_window_placer.h"
#include "core/h83048f.h"
#include "peripherals/ports.h"

#include <QAction>
#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace {

const QString kWindowCreationFailed = QStringLiteral("ウインドウの作成に失敗しました");

// The window of a made one, null for one that could not be made.
template <class Window> QWidget* Made(const std::unique_ptr<Window>& window) {
    return window ? window->Window() : nullptr;
}

QWidget* MakePorts(ToolWindowSet& set, QWidget* frame, H83048F& cpu) {
    std::vector<int> portNumbers;
    for (int port = 1; port <= kPortCount; ++port)
        portNumbers.push_back(port);
    set.ports = CreatePortWindow(frame, QPoint(), portNumbers);
    if (set.ports) {
        for (int port = 0; port < kPortCount; ++port)
            set.ports->SetRow(port, PortDirection(cpu, port), PortData(cpu, port));
    }
    return Made(set.ports);
}

template <int Channel>
QWidget* MakeSerialMonitor(ToolWindowSet& set, QWidget* frame, H83048F& cpu) {
    set.serialMonitors[Channel] = CreateSerialMonitorWindow(frame, QPoint(), cpu, Channel);
    return Made(set.serialMonitors[Channel]);
}

using Place = ToolWindowPlace;
constexpr Place kBesideFrame{Place::Right};
constexpr Place kBelowFrame{Place::Below};

// The register window stands right of the frame at its top, the port window under it, the
// disassembly window right of them, the memory window and every other one below the frame.
// The call stack and variables windows are filled by the frame's walk of the stack.
const std::vector<ToolWindowEntry> kTable = {
    {ID_VIEW_REGISTER, "レジスタウィンドウ(&R)",
     "MPUのレジスタ状態を表示します\nMPUのレジスタ状態を表示します", false, kRegisters,
     kBesideFrame, true,
     [](ToolWindowSet& set, QWidget* frame, H83048F&) {
         set.registers = CreateRegisterWindow(frame, QPoint());
         return Made(set.registers);
     },
     [](ToolWindowSet& set, const H83048F& cpu) { set.registers->LoadSnapshot(cpu); }},
    {ID_VIEW_MEMORY, "メモリウィンドウ(&M)", "MPUのメモリを表示します\nMPUのメモリを表示します",
     false, kMemory, kBelowFrame, true,
     [](ToolWindowSet& set, QWidget*, H83048F& cpu) {
         set.memory = CreateMemoryWindow(cpu, QPoint());
         return Made(set.memory);
     },
     [](ToolWindowSet& set, const H83048F&) { set.memory->RefreshView(); }},
    {ID_VIEW_PORT, "ポートウィンドウ(&P)",
     "MPUの入出力ポートを表示します\nMPUの入出力ポートを表示します", false, kPorts,
     Place{Place::Right, ID_VIEW_REGISTER}, false, MakePorts, nullptr},
    {ID_VIEW_DISASSEMBLY, "逆アセンブルウィンドウ(&D)",
     "MPUのプログラムを逆アセンブルして表示します\nMPUのプログラムを逆アセンブルして表示します",
     false, kDisassembly, Place{Place::Right, 0, {ID_VIEW_REGISTER, ID_VIEW_PORT}}, true,
     [](ToolWindowSet& set, QWidget* frame, H83048F& cpu) {
         set.disassembly = CreateDisassemblyWindow(frame, QPoint(), cpu);
         return Made(set.disassembly);
     },
     [](ToolWindowSet& set, const H83048F&) { set.disassembly->FollowPc(); }},
    {ID_VIEW_SOURCE, "ソースウィンドウ(&C)",
     "プログラムのソースファイルを表示します\nプログラムのソースファイルを表示します", false,
     kNoButton, kBelowFrame, true,
     [](ToolWindowSet& set, QWidget* frame, H83048F&) {
         set.source = CreateSourceWindow(frame, QPoint());
         return Made(set.source);
     },
     [](ToolWindowSet& set, const H83048F& cpu) {
         set.source->ShowAddress(cpu.PC & cpu.AddressMask);
     }},
    {ID_VIEW_CALL_STACK, "呼び出し履歴ウィンドウ(&K)",
     "呼び出し中の関数の履歴を表示します\n呼び出し中の関数の履歴を表示します", false, kNoButton,
     kBelowFrame, true,
     [](ToolWindowSet& set, QWidget* frame, H83048F&) {
         set.callStack = CreateCallStackWindow(frame, QPoint());
         return Made(set.callStack);
     },
     nullptr},
    {ID_VIEW_VARIABLES, "変数ウィンドウ(&A)",
     "選んだフレームの引数とローカル変数、グローバル変数を表示します\n変数ウィンドウ", false,
     kNoButton, kBelowFrame, true,
     [](ToolWindowSet& set, QWidget* frame, H83048F&) {
         set.variables = CreateVariablesWindow(frame, QPoint());
         return Made(set.variables);
     },
     nullptr},
    {ID_VIEW_SERIAL_MONITOR0, "シリアルモニタ SCI0(&0)",
     "SCI0の送受信を表示し、入力を送ります\nシリアルモニタ SCI0", true, kNoButton, kBelowFrame,
     false, MakeSerialMonitor<0>, nullptr},
    {ID_VIEW_SERIAL_MONITOR1, "シリアルモニタ SCI1(&1)",
     "SCI1の送受信を表示し、入力を送ります\nシリアルモニタ SCI1", false, kNoButton, kBelowFrame,
     false, MakeSerialMonitor<1>, nullptr},
    {ID_VIEW_LOGIC_ANALYSER, "ロジックアナライザ(&L)",
     "端子の変化を記録して波形で表示します\nロジックアナライザ", false, kNoButton, kBelowFrame,
     false,
     [](ToolWindowSet& set, QWidget* frame, H83048F& cpu) {
         set.logicAnalyser = CreateLogicAnalyserWindow(frame, QPoint(), cpu);
         return Made(set.logicAnalyser);
     },
     [](ToolWindowSet& set, const H83048F&) { set.logicAnalyser->Refresh(); }},
};

const ToolWindowEntry* Entry(int command) {
    for (const ToolWindowEntry& entry : kTable)
        if (entry.command == command) return &entry;
    return nullptr;
}

} // namespace

const std::vector<ToolWindowEntry>& ToolWindowTable() {
    return kTable;
}

ToolWindows::ToolWindows(QWidget* frame, H83048F& cpu, int gap, std::function<void()> refreshAll)
    : frame_(frame), cpu_(cpu), gap_(gap), refreshAll_(std::move(refreshAll)),
      placer_(new ToolWindowPlacer(frame, gap)) {}

ToolWindows::~ToolWindows() {
    Destroy();
}

void ToolWindows::Create() {
    for (const ToolWindowEntry& entry : kTable) {
        QWidget* window = entry.make(set_, frame_, cpu_);
        if (!window) {
            ShowAppMessage(frame_, kWindowCreationFailed);
            continue;
        }
        windows_[entry.command] = window;
    }
    // Each window goes beside the frame now, and again when it is first shown: the window
    // manager places the frame only once it shows, and the user may have moved it since. The
    // placer keeps it on the screen and off the frame where the screen has room.
    for (const ToolWindowEntry& entry : kTable) {
        QWidget* window = Window(entry.command);
        if (!window) continue;
        window->move(Wanted(entry));
        window->installEventFilter(this);
        placer_->Manage(window, [this, &entry] { return Wanted(entry); });
    }
}

void ToolWindows::Destroy() {
    for (const auto& [command, window] : windows_) {
        placer_->Forget(window);
        window->removeEventFilter(this);
    }
    windows_.clear();
    set_ = ToolWindowSet();
}

void ToolWindows::Bind(int command, QAction* action) {
    actions_[command] = action;
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, [this, command] { Toggle(command); });
}

void ToolWindows::Toggle(int command) {
    if (QWidget* window = Window(command)) window->setVisible(!window->isVisible());
    UpdateChecks();
    const ToolWindowEntry* entry = Entry(command);
    if (entry && entry->refreshOnToggle) refreshAll_();
}

void ToolWindows::UpdateChecks() {
    for (const auto& [command, action] : actions_)
        action->setChecked(Shown(command));
}

void ToolWindows::Refresh() {
    for (const ToolWindowEntry& entry : kTable)
        if (entry.refresh && Window(entry.command)) entry.refresh(set_, cpu_);
}

QWidget* ToolWindows::Window(int command) const {
    auto found = windows_.find(command);
    return found == windows_.end() ? nullptr : found->second;
}

bool ToolWindows::Shown(int command) const {
    const QWidget* window = Window(command);
    return window && window->isVisible();
}

bool ToolWindows::eventFilter(QObject* watched, QEvent* event) {
    // A window shown or hidden (also by its close box): the toggles follow.
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) UpdateChecks();
    return QObject::eventFilter(watched, event);
}

// The places wanted where the screen has room (the placer fits them to it). They keep at least
// the distances that the frame's requested size gives, and keep off the frame when its real outer
// size is larger (a window manager's decorations, a toolbar docked at the side), so none covers
// the board. A window not shown yet has no decorations: the frame's own are counted instead.
QPoint ToolWindows::Wanted(const ToolWindowEntry& entry) const {
    const QRect frame = frame_->frameGeometry();
    const QSize decorations = frame.size() - frame_->size();
    if (entry.place.side == Place::Below)
        return QPoint(frame.x(),
                      frame.y() + std::max(CMainFrame::kRequestedHeight, frame.height()) + gap_);
    QPoint at(frame.x() + std::max(CMainFrame::kRequestedWidth, frame.width()) + gap_, frame.y());
    if (entry.place.under) {
        int height = 0;
        if (const QWidget* above = Window(entry.place.under))
            height =
                std::max(above->frameGeometry().height(), above->height() + decorations.height());
        at.ry() += height + gap_;
    }
    if (entry.place.rightOf[0]) {
        int width = 0;
        for (int command : entry.place.rightOf)
            if (const QWidget* left = Window(command))
                width = std::max(
                    {width, left->frameGeometry().width(), left->width() + decorations.width()});
        at.rx() += width + gap_;
    }
    return at;
}
