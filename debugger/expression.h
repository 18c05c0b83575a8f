#pragma once

#include "debugger/debug_info.h"
#include "debugger/symbol_table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The machine as the evaluator sees it: memory read without side effects (no peripheral
// register reacts, nothing is written).
class TargetMemory {
  public:
    virtual ~TargetMemory() = default;
    // `size` bytes from `address` into `out`; false when part of the range is no memory.
    virtual bool Read(uint32_t address, uint32_t size, uint8_t* out) const = 0;
};

// The registers of one frame of the call stack: for the innermost frame the CPU's; for a
// caller, as they were when it made the call (its PC the return address, ER6 its frame
// pointer, ER7 its stack pointer).
struct FrameRegisters {
    uint32_t pc = 0;
    uint32_t er[8] = {};
    uint8_t known = 0xFF; // bit n: er[n] holds the frame's value (a caller's ER0-ER3 may not)
    // Where the frame's variables are addressed from: ER6 as the function sets it up, 4 bytes
    // below the return address (the call stack walker finds it also in the prologue and in
    // functions that do not keep ER6); unset: ER6 as it is.
    std::optional<uint32_t> frameBase;
};

// What a user types into a watch or --print: a variable's name (a local of the frame first,
// then a static of its file, then a global), a function's name, an integer constant (decimal,
// or hexadecimal after 0x), and the operators .member, ->member, [index], *pointer, &name, unary
// minus and parentheses. Values are formatted the way gdb prints them: "46", "-4",
// "{x = 3, y = -4}", "{-3, -2, 1, 6, 13}", "BLUE", "65 'A'",
// "(struct point *) 0xfef1c <g_pt>". Errors give gdb's messages, for example
// "No symbol \"nosuch\" in current context." or "Cannot access memory at address 0x400000".
struct EvaluationResult {
    bool ok = false;
    std::string text; // the value, or the error message
};

// `typePrefix` clear: a pointer without its "(type *) " in front, as gdb prints arguments.
EvaluationResult EvaluateExpression(std::string_view expression, const DebugInfo& debug,
                                    const SymbolTable* symbols, const TargetMemory& memory,
                                    const FrameRegisters& frame, bool typePrefix = true);

// A value as a variables window shows it: the text (integers in hexadecimal when asked, as
// gdb's print/x writes them), the C type's name, the expressions of its parts (a structure's
// members, an array's elements, what a non-null pointer points at) and whether it can be
// changed (a number, enumeration or pointer that lives in memory or in a register).
struct InspectedValue {
    struct Part {
        std::string label;      // "x", "[2]", "*g_ptr"
        std::string expression; // "g_pt.x", "g_arr[2]", "*g_ptr"
    };
    bool ok = false;
    std::string text; // the value, or the error message
    std::string type;
    std::vector<Part> parts;
    bool editable = false;
    // Where the object lies in memory (none for a register variable or a computed value), and
    // its size: what a data watchpoint on it covers.
    std::optional<uint32_t> address;
    uint32_t size = 0;
};
InspectedValue InspectExpression(std::string_view expression, const DebugInfo& debug,
                                 const SymbolTable* symbols, const TargetMemory& memory,
                                 const FrameRegisters& frame, bool hex = false);

// What assigning `value` (an expression: a number, a character literal, an enumerator, another
// variable) to the object `target` names would store: its bytes, big-endian, at an address in
// memory or in the low bytes of a register (1: RnL, 2: Rn, 4: ERn). Nothing is written here;
// the caller stores it. A value that does not fit the object's type is refused, not cut down.
struct Assignment {
    bool ok = false;
    std::string error;
    std::optional<uint32_t> address;
    int reg = -1;
    std::vector<uint8_t> bytes;
};
Assignment AssignExpression(std::string_view target, std::string_view value, const DebugInfo& debug,
                            const SymbolTable* symbols, const TargetMemory& memory,
                            const FrameRegisters& frame);
