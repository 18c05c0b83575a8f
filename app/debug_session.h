#pragma once

#include "app/debug_windows.h"
#include "core/data_watch.h"
#include "debugger/call_stack.h"
#include "debugger/debug_info.h"
#include "debugger/debug_run.h"
#include "debugger/line_step.h"
#include "debugger/source_files.h"
#include "debugger/symbol_table.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class H83048F;

// The debugger's state for the loaded ROM: the symbols of the linker's .coff file beside it, and
// its breakpoints, which live in the core and are kept in the profile store per ROM file, so
// they come back when the ROM is loaded again, in this or a later run of Corvane.
class DebugSession {
  public:
    explicit DebugSession(H83048F& cpu) : cpu_(cpu) {}

    // A ROM was loaded from `path`: its symbols (none when the .coff file is missing, foreign
    // or corrupt) and its stored breakpoints replace the previous ROM's. Returns the status
    // bar text that says what became of the symbols.
    QString LoadRom(const QString& path);
    const SymbolTable* Symbols() const { return symbols_ ? &*symbols_ : nullptr; }

    // Sets or clears the breakpoint at `address` and stores the ROM's breakpoints. Returns
    // whether it is set now.
    bool ToggleBreakpoint(uint32_t address);

    // Breakpoints that someone else set in the core (a gdb client) and that are not the ROM's
    // to keep in the profile.
    void SetForeignBreakpoints(std::function<bool(uint32_t address)> foreign) {
        foreignBreakpoint_ = std::move(foreign);
    }

    // The status bar text for an interrupt that the standard behaviour took while CCR's I
    // masked it, where the chip would have held it back. The note comes once per ROM load.
    static QString InterruptThroughMaskText(uint8_t vector, uint32_t pc);

    // The status bar text for the MPU stopped at the breakpoint where its PC is.
    QString BreakpointStopText() const;

    // Data watchpoints live in the core (H83048F::Debug.watches), at their addresses as the bus
    // sees them (a variable may be linked at H'FFEF10, which a 1-Mbyte mode sees at H'0FEF10);
    // the last slice's hit, as the status bar names it: the address, the old and the new value
    // and the instruction.
    bool ToggleWatchpoint(const DataWatchpoint& watch);
    bool Watching(const DataWatchpoint& watch) const;
    DataWatchSet& WatchSet();
    QString WatchpointStopText() const;

    // The source-level view of the ROM (empty without debugging information) and its source
    // files, found in the folders chosen for the ROM, then beside it, then in the current one.
    const DebugInfo& DebugInformation() const { return debugInfo_; }
    SourceFiles& Sources() { return *sources_; }
    // Adds a folder to search for the ROM's source files, first, and keeps it in the profile.
    void AddSourceFolder(const QString& folder);
    // The variables window's watch expressions, kept per ROM in the profile.
    const std::vector<std::string>& Watches() const { return watches_; }
    void SetWatches(const std::vector<std::string>& watches);

    // A breakpoint on a source line: on the line's first address in each function that has
    // code for it (a line without code: the next that has some). Clears them all when any is
    // set. Returns whether they are set now; false too when the line has no code.
    bool ToggleLineBreakpoint(int file, uint32_t line);
    // Whether a breakpoint lies on the line (on an address the line table gives it).
    bool LineHasBreakpoint(int file, uint32_t line) const;

    // Stepping by line (line_step.h); a command that runs leaves the stepper attached until
    // the MPU stops, when EndLineStep detaches it.
    DebugRun StepIntoLine() { return stepper_->StepInto(cpu_); }
    DebugRun StepOverLine() { return stepper_->StepOver(cpu_); }
    std::optional<DebugRun> RunToLine(int file, uint32_t line) {
        return stepper_->RunToLine(cpu_, file, line);
    }
    void EndLineStep() { stepper_->Cancel(cpu_); }

    // The call stack of the stopped MPU, innermost first, and its lines as gdb's backtrace
    // prints them.
    std::vector<StackFrame> CallStack() const;
    std::vector<std::string> BacktraceLines(const std::vector<StackFrame>& frames) const;
    // The address whose line a frame shows: its PC, or for a caller the call instruction before
    // the return address (which may already belong to the next line).
    static uint32_t FrameLineAddress(const std::vector<StackFrame>& frames, size_t index);

    // The rows of the variables window for `frame`: its arguments and the locals whose scope
    // holds its PC, the globals, then the watch expressions; a value that differs from the one
    // shown last for the same frame's function is marked changed. `hex`: integers in
    // hexadecimal.
    using VariableRows = std::vector<VariablesWindow::Row>;
    VariableRows Variables(const StackFrame& frame, const std::vector<std::string>& watches,
                           bool hex);
    // The rows of the parts of the value `expression` gives in `frame`.
    VariableRows Parts(const StackFrame& frame, const std::string& expression, bool hex);
    // Stores `value` into what `expression` names in `frame`. A register variable is written
    // to the CPU's register, so only in the innermost frame (`innermost`). Returns "" or why not.
    std::string Change(const StackFrame& frame, bool innermost, const std::string& expression,
                       const std::string& value);

  private:
    void ResetSources();
    void StoreBreakpoints();
    VariablesWindow::Row VariableRow(const StackFrame& frame, const std::string& label,
                                     const std::string& expression,
                                     VariablesWindow::Section section, bool hex);

    H83048F& cpu_;
    QString romPath_; // absolute; empty before the first ROM
    std::optional<SymbolTable> symbols_;
    DebugInfo debugInfo_;
    std::map<std::string, std::string> shownValues_; // by function and name, for the marks
    std::function<bool(uint32_t)> foreignBreakpoint_;
    QStringList sourceFolders_;
    std::vector<std::string> watches_;
    std::unique_ptr<SourceFiles> sources_ =
        std::make_unique<SourceFiles>(std::vector<std::string>{}, std::string());
    std::unique_ptr<LineStepper> stepper_ = std::make_unique<LineStepper>(debugInfo_);
};
