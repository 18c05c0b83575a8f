#pragma once

#include "core/data_watch.h"

#include <QPoint>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DebugInfo;
class H83048F;
class QString;
class QWidget;
class SourceFiles;
class SymbolTable;

// The debug windows as the main frame drives them. Each window class derives from
// QWidget and from its interface here; the object is the window, so deleting it closes it.
// The windows hide instead of closing when the user closes them.

// The register window: a snapshot of ER0 to ER7, CCR and PC, reloaded by the frame after
// Stop, Step, Reset and the window toggles.
class RegisterWindow {
  public:
    virtual ~RegisterWindow() = default;
    virtual QWidget* Window() = 0;
    // Copies ER0 to ER7, CCR and PC from the core into the snapshot and repaints.
    virtual void LoadSnapshot(const H83048F& cpu) = 0;
};

// The port window: two text lines per port, fed as the ports change. Rows are numbered by
// port index (0 to 10 for ports 1 to 9, A, B); updates of rows not in use are ignored.
class PortWindow {
  public:
    virtual ~PortWindow() = default;
    virtual QWidget* Window() = 0;
    virtual void SetRow(int portIndex, uint8_t direction, uint8_t data) = 0;
    virtual void SetRowData(int portIndex, uint8_t data) = 0;
};

// The memory window: a hex dump read straight from the core's memory image on every paint.
class MemoryWindow {
  public:
    virtual ~MemoryWindow() = default;
    virtual QWidget* Window() = 0;
    // Repaints the dump view.
    virtual void RefreshView() = 0;
};

// The disassembly window: the program around an address, one instruction per line with label
// lines for the symbols, the breakpoints in its left margin and the PC of the last stop marked.
// It reads the core's memory and breakpoints whenever it paints.
class DisassemblyWindow {
  public:
    virtual ~DisassemblyWindow() = default;
    virtual QWidget* Window() = 0;
    // The loaded ROM's symbols, for label lines, targets and the address box; null for none.
    virtual void SetSymbols(const SymbolTable* symbols) = 0;
    // After a stop, a step or a reset: marks the PC, selects its line and brings it into view.
    virtual void FollowPc() = 0;
    // Repaints (the breakpoints changed).
    virtual void RefreshView() = 0;
    // The instruction selected in the listing: the cursor of run to cursor.
    virtual std::optional<uint32_t> SelectedAddress() const = 0;
    // Called with an instruction's address when the user toggles its breakpoint (a click in
    // the margin or F9).
    virtual void SetBreakpointToggle(std::function<void(uint32_t address)> toggle) = 0;
};

// The source window: one source file of the program with line numbers, the line being shown
// (the PC's, or a chosen frame's) marked, the breakpoints in its left margin, and a box that
// opens any of the program's files. A file that is not found says so and offers to choose its
// folder.
class SourceWindow {
  public:
    virtual ~SourceWindow() = default;
    virtual QWidget* Window() = 0;
    // The loaded program's debugging information and source files (neither null), and whether
    // a line holds a breakpoint.
    virtual void SetProgram(const DebugInfo* debug, SourceFiles* sources,
                            std::function<bool(int file, uint32_t line)> hasBreakpoint) = 0;
    // Opens the file that holds `address`, marks its line and brings it into view; without line
    // information there, says so.
    virtual void ShowAddress(uint32_t address) = 0;
    // Repaints the margin (the breakpoints changed).
    virtual void RefreshView() = 0;
    // The file shown (an index into DebugInfo::files, -1 for none) and the line selected in it:
    // the cursor of run to cursor.
    virtual int ShownFile() const = 0;
    virtual std::optional<uint32_t> SelectedLine() const = 0;
    // Called when the user toggles a line's breakpoint (a click in the margin or F9).
    virtual void SetBreakpointToggle(std::function<void(int file, uint32_t line)> toggle) = 0;
    // Called with the folder the user chose for a file that was not found.
    virtual void SetFolderChosen(std::function<void(const QString& folder)> chosen) = 0;
};

// The call stack window: one line per frame, innermost first; choosing one tells the frame's
// index.
class CallStackWindow {
  public:
    virtual ~CallStackWindow() = default;
    virtual QWidget* Window() = 0;
    // The frames' lines, the frame `selected` selected (the innermost unless it is given).
    virtual void SetFrames(const std::vector<std::string>& lines, int selected = 0) = 0;
    virtual void SetFrameChosen(std::function<void(int frame)> chosen) = 0;
};

// The variables window: the arguments and locals of the chosen frame, the globals and the
// watch expressions the user adds, each with its type and value; a value that changed since the
// last stop is marked. Structures, arrays and pointers expand into their parts; a number can be
// changed in place.
class VariablesWindow {
  public:
    enum class Section { Frame, Globals, Watches };
    struct Row {
        std::string name, type, value;
        Section section = Section::Frame;
        bool changed = false;
        std::string expression; // what gives the value: for its parts and for changing it
        bool expandable = false;
        bool editable = false;
        // The object's place in memory, for a data watchpoint on it (none: in a register).
        std::optional<uint32_t> address;
        uint32_t size = 0;
    };
    // What the window asks of the debugger.
    struct Handlers {
        // The rows again: the watches or the hexadecimal toggle changed.
        std::function<void()> refresh;
        // The rows of a value's parts, shown when the user expands it.
        std::function<std::vector<Row>(const std::string& expression)> parts;
        // Stores `value` into what `expression` names; "" or why it cannot.
        std::function<std::string(const std::string& expression, const std::string& value)> change;
        // The user added or removed a watch expression.
        std::function<void(const std::vector<std::string>& watches)> watchesChanged;
        // Data watchpoints on a variable: whether one is set, and setting or clearing it.
        std::function<bool(const DataWatchpoint& watch)> watching;
        std::function<void(const DataWatchpoint& watch)> toggleWatch;
    };
    virtual ~VariablesWindow() = default;
    virtual QWidget* Window() = 0;
    virtual void SetRows(const std::vector<Row>& rows) = 0;
    virtual void SetHandlers(Handlers handlers) = 0;
    virtual std::vector<std::string> Watches() const = 0;
    virtual void SetWatches(const std::vector<std::string>& watches) = 0;
    virtual bool Hexadecimal() const = 0;
};

// Factories, one per window. Each creates its window hidden, at `position` (top-left of the
// outer frame), sized as the window sizes itself, and returns null when the window cannot be
// created. `owner` is the main frame: the register and port windows are tool windows owned by
// it; the memory window has no owner.
std::unique_ptr<RegisterWindow> CreateRegisterWindow(QWidget* owner, QPoint position);
// `ports`: the port numbers (1 for port 1 ... 11 for port B) that get a row.
std::unique_ptr<PortWindow> CreatePortWindow(QWidget* owner, QPoint position,
                                             const std::vector<int>& ports);
// The memory window covers the address space the core has now and reads its image.
std::unique_ptr<MemoryWindow> CreateMemoryWindow(H83048F& cpu, QPoint position);
// The disassembly window is a tool window owned by `owner`, like the register window.
std::unique_ptr<DisassemblyWindow> CreateDisassemblyWindow(QWidget* owner, QPoint position,
                                                           const H83048F& cpu);

// A serial monitor of one SCI channel: what the firmware sends and what it receives, and an
// input line whose bytes go to the firmware's receiver beside the host port's.
class SerialMonitorWindow {
  public:
    virtual ~SerialMonitorWindow() = default;
    virtual QWidget* Window() = 0;
};
// A tool window owned by `owner`; it listens to the channel for as long as it exists.
std::unique_ptr<SerialMonitorWindow> CreateSerialMonitorWindow(QWidget* owner, QPoint position,
                                                               H83048F& cpu, int channel);
// The source window is a tool window owned by `owner`.
std::unique_ptr<SourceWindow> CreateSourceWindow(QWidget* owner, QPoint position);
// The call stack window is a tool window owned by `owner`.
std::unique_ptr<CallStackWindow> CreateCallStackWindow(QWidget* owner, QPoint position);
// The variables window is a tool window owned by `owner`.
std::unique_ptr<VariablesWindow> CreateVariablesWindow(QWidget* owner, QPoint position);

// The logic analyser: records chosen pins while the MPU runs and shows them as waveforms.
class LogicAnalyserWindow {
  public:
    virtual ~LogicAnalyserWindow() = default;
    virtual QWidget* Window() = 0;
    // Takes what the machine did up to now into the view (after a stop, a step or a reset).
    virtual void Refresh() = 0;
};
// A tool window owned by `owner`; it records only while the user has it record.
std::unique_ptr<LogicAnalyserWindow> CreateLogicAnalyserWindow(QWidget* owner, QPoint position,
                                                               H83048F& cpu);
