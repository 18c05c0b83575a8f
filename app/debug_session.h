#pragma once

#include "debugger/symbol_table.h"

#include <QString>
#include <cstdint>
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

    // The status bar text for the MPU stopped at the breakpoint where its PC is.
    QString BreakpointStopText() const;

  private:
    H83048F& cpu_;
    QString romPath_; // absolute; empty before the first ROM
    std::optional<SymbolTable> symbols_;
};
