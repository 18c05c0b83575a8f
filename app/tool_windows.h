#pragma once

#include "app/debug_windows.h"

#include <QObject>
#include <QPoint>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class H83048F;
class QAction;
class ToolWindowPlacer;

// The toolbar's pictures: the strip's, 16 x 15 each, then those with a file of their own.
enum ToolbarImage {
    kOpen,
    kRun,
    kStop,
    kStep,
    kRegisters,
    kMemory,
    kPorts,
    kAbout,
    kHelp,
    kDisassembly,
    kNoButton = -1,
};

// The main frame's tool windows, each made once and then shown and hidden.
struct ToolWindowSet {
    std::unique_ptr<RegisterWindow> registers;
    std::unique_ptr<PortWindow> ports;
    std::unique_ptr<MemoryWindow> memory;
    std::unique_ptr<DisassemblyWindow> disassembly;
    std::unique_ptr<SourceWindow> source;
    std::unique_ptr<CallStackWindow> callStack;
    std::unique_ptr<VariablesWindow> variables;
    std::array<std::unique_ptr<SerialMonitorWindow>, 2> serialMonitors;
    std::unique_ptr<LogicAnalyserWindow> logicAnalyser;
};

// Where a tool window wants to stand when it is first shown, beside the main frame as it stands
// then. Right: right of the frame at its top, under the window `under` and right of the column
// of the windows `rightOf` (commands, 0 for none). Below: under the frame at its left.
struct ToolWindowPlace {
    enum Side { Right, Below } side = Below;
    int under = 0;
    std::array<int, 2> rightOf{};
};

// One tool window: the 表示 menu command that toggles it (a separator before it when
// `newGroup`), its toolbar button, where it goes, whether the debug windows are brought up to
// the machine's state when it is toggled, how it is made and how it follows the machine after a
// stop, a step or a reset (null: it follows by other means, as it is fed).
struct ToolWindowEntry {
    int command;
    const char* text;
    const char* prompt; // the status bar text, and after the line break the tooltip
    bool newGroup;
    int toolbarImage;
    ToolWindowPlace place;
    bool refreshOnToggle;
    QWidget* (*make)(ToolWindowSet& set, QWidget* frame, H83048F& cpu);
    void (*refresh)(ToolWindowSet& set, const H83048F& cpu);
};

// The table of the tool windows, in the order of the 表示 menu.
const std::vector<ToolWindowEntry>& ToolWindowTable();

// Makes, toggles, places and refreshes every tool window of the table for the main frame.
class ToolWindows : public QObject {
  public:
    // `refreshAll`: brings every debug window up to the machine's state (the frame's refresh,
    // which adds the call stack). `gap`: the distance kept from the frame and between windows.
    ToolWindows(QWidget* frame, H83048F& cpu, int gap, std::function<void()> refreshAll);
    ~ToolWindows() override;

    // Makes every window hidden beside the frame; a window that cannot be made is reported in a
    // message box and its command does nothing.
    void Create();
    void Destroy();
    // The command's action toggles its window and shows with a check mark whether it is shown.
    void Bind(int command, QAction* action);
    void Toggle(int command);
    void UpdateChecks();
    // Every window's own refresh.
    void Refresh();

    ToolWindowSet& Set() { return set_; }
    const ToolWindowSet& Set() const { return set_; }
    QWidget* Window(int command) const;
    bool Shown(int command) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPoint Wanted(const ToolWindowEntry& entry) const;

    QWidget* frame_;
    H83048F& cpu_;
    int gap_;
    std::function<void()> refreshAll_;
    ToolWindowSet set_;
    std::map<int, QWidget*> windows_; // by command; only the windows made
    std::map<int, QAction*> actions_;
    ToolWindowPlacer* placer_;
};
