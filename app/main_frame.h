#pragma once

#include "app/debug_session.h"
#include "app/debug_windows.h"

#include <QList>
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CCorvaneApp;
class CChildView;
class QAction;
class QLabel;
class QMenu;
class QToolBar;
class ScenarioCommands;
class ToolWindows;

// Command identifiers of the menu, the toolbar and the accelerators.
enum CommandId : int {
    ID_FILE_LOAD_ROM = 32771,
    ID_MPU_RUN = 32778,
    ID_MPU_STOP = 32780,
    ID_MPU_STEP = 32781,
    ID_MPU_RESET = 32782,
    ID_SET_MPU = 32783,
    ID_SET_AD = 32784,
    ID_VIEW_REGISTER = 32793,
    ID_VIEW_MEMORY = 32794,
    ID_VIEW_PORT = 32795,
    ID_VIEW_DISASSEMBLY = 32796,
    ID_MPU_STEP_OVER = 32797,
    ID_MPU_STEP_OUT = 32798,
    ID_MPU_RUN_TO_CURSOR = 32799,
    ID_VIEW_SOURCE = 32800,
    ID_MPU_STEP_INTO = 32801,
    ID_VIEW_CALL_STACK = 32802,
    ID_VIEW_VARIABLES = 32803,
    ID_VIEW_SERIAL_MONITOR0 = 32804,
    ID_VIEW_SERIAL_MONITOR1 = 32805,
    ID_VIEW_LOGIC_ANALYSER = 32806,
    ID_FILE_MRU_FILE1 = 57616, // to 57620, the recent ROM files
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_FINDER = 57667,
    ID_CONTEXT_HELP = 57669,
    ID_HELP = 57670,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

// Corvane's main window: the board view with the menu, the toolbar, the accelerators and the
// status bar, and the owner of the debug windows. Its size is fixed to what the board
// picture and the visible bars need.
class CMainFrame : public QMainWindow {
    Q_OBJECT

  public:
    // The outer size asked for at creation; the debug windows keep at least these distances.
    static constexpr int kRequestedWidth = 611;
    static constexpr int kRequestedHeight = 413;
    static constexpr int kDebugWindowGap = 5;

    explicit CMainFrame(CCorvaneApp& app);
    ~CMainFrame() override;

    CChildView* View() const { return view_; }
    QAction* Action(int commandId) const;
    QToolBar* ToolBar() const { return toolBar_; }
    bool RomLoaded() const { return romLoaded_; }

    RegisterWindow* Registers() const;
    PortWindow* Ports() const;
    MemoryWindow* Memory() const;
    DisassemblyWindow* Disassembly() const;
    SourceWindow* Source() const;
    CallStackWindow* CallStackView() const;
    VariablesWindow* Variables() const;
    const DebugSession& Debugger() const { return debugger_; }
    DebugSession& Debugger() { return debugger_; }
    // The scenario commands of the 設定 menu (recording, expectations, running a file).
    ScenarioCommands* Scenarios() const { return scenarios_; }

    // The ROM load after the file has been chosen (also used for a ROM named on the command
    // line): stops the MPU, loads the file and resets the MPU. A message box, and a line on
    // standard error, tell why a file was refused, or which damaged records a loaded file
    // holds. The MPU is left stopped.
    bool LoadRom(const QString& path);
    // The last ROM files loaded, most recent first, as the ファイル menu lists them.
    const QStringList& RecentRoms() const { return recentRoms_; }
    // The reset command: resets the MPU and the LCD and writes the switches' states back into
    // the input pins; a running MPU keeps running.
    void ResetMpu();
    // Copies the registers into the register window's snapshot and repaints the memory dump.
    void RefreshDebugWindows();

    // The status bar pane of a serial channel (0 or 1).
    void SetSerialPaneText(int channel, const QString& text);
    QString SerialPaneText(int channel) const;
    // The status bar pane beside them that tells which behaviour the MPU follows since its
    // last reset: the specified one or the chip's own.
    // The behaviour the title shows: "標準動作" or "実チップ準拠".
    QString BehaviourText() const;

    // A port changed: the port window's row takes it while the window is visible.
    void RecordPortWrite(int portIndex, uint8_t direction, uint8_t data);
    void RecordPortData(int portIndex, uint8_t data);

    // The outer size that the board, the menu and the visible bars need.
    void ApplySizeRule();

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A ROM file dropped on the window loads as if chosen in the open dialog.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void CreateDebugWindows();
    void DestroyDebugWindows();
    void UpdateCommandStates();
    void ShowBehaviour();
    void RememberRecentRoms(const QStringList& paths);
    void UpdateRecentRomMenu();
    QAction* AddAction(int commandId, const QString& text, const QString& prompt);

    void OnLoadRom();
    void OnRun();
    void OnStop();
    void OnStep();
    void OnSettings();
    void OnAnalogInputs();
    // The debugger's commands and stops.
    void OnStepOver();
    void OnStepOut();
    void OnRunToCursor();
    void OnStepInto();
    void SetSourceProgram();
    void RefreshCallStack(size_t frame = 0);
    bool WalkCallStack(size_t frame);
    void ShowFrame(size_t frame);
    void ShowVariables();
    std::string ChangeVariable(const std::string& expression, const std::string& value);
    // Shift+F10, Shift+F11 and Ctrl+F10 go by source line while the source window has focus.
    bool SourceHasFocus() const;
    void OnToggleLineBreakpoint(int file, uint32_t line);
    void StartDebugRun(bool running);
    void OnDebugStopped();
    void OnToggleBreakpoint(uint32_t address);
    void OnAbout();
    void OnHelp();
    void OnHelpTopics();

    CCorvaneApp& app_;
    CChildView* view_;
    QToolBar* toolBar_ = nullptr;
    QLabel* idleText_ = nullptr;
    std::array<QLabel*, 2> serialPanes_{};
    std::map<int, QAction*> actions_;
    QMenu* fileMenu_ = nullptr;
    QList<QAction*> recentActions_; // the recent ROM entries and their two separators
    QStringList recentRoms_;
    bool romLoaded_ = false;
    std::vector<StackFrame> frames_; // the call stack of the last stop
    size_t shownFrame_ = 0;          // the frame whose variables show
    DebugSession debugger_;
    // The debug windows: made, placed, toggled and refreshed by their table.
    std::unique_ptr<ToolWindows> tools_;
    ScenarioCommands* scenarios_ = nullptr; // a child object
};
