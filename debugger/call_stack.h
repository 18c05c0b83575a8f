#pragma once

#include "debugger/debug_info.h"
#include "debugger/expression.h"
#include "debugger/symbol_table.h"

#include <string>
#include <vector>

// One frame of the call stack.
struct StackFrame {
    FrameRegisters registers;      // as they were in this frame (what is known of them)
    const DebugFunction* function; // null for code without debugging information
    std::string name;              // the function's or the code's symbol; "" when unknown
    bool interrupted = false;      // entered by an exception (interrupt, trap) from its caller
    bool caller = false;           // an outer frame: its PC is a return address
};

// The call stack from the innermost frame out. Each caller is found by following the code from
// the frame's PC forward to its RTS or RTE (undoing the stack adjustments and register pops on
// the way, through unconditional branches), or while the PC is still in the prologue by undoing
// the pushes done so far; where neither works, from the ER6 chain (saved ER6 at @ER6, the
// return address above it). An RTE takes the CCR and PC the exception pushed. The walk stops at
// the reset vector's code, at an address outside the program, or after 64 frames.
std::vector<StackFrame> WalkCallStack(const FrameRegisters& innermost, const DebugInfo& debug,
                                      const SymbolTable* symbols, const TargetMemory& memory,
                                      const uint8_t* image);

// The frames as gdb's backtrace prints them, one line each:
//   "#0  fact (n=1) at main.c:23"
//   "#1  0x000130 in fact (n=2) at main.c:24"
//   "#2  <signal handler called>" before a frame an exception interrupted
//   "#3  0x000484 in start ()"
std::vector<std::string> FormatBacktrace(const std::vector<StackFrame>& frames,
                                         const DebugInfo& debug, const SymbolTable* symbols,
                                         const TargetMemory& memory);
