#pragma once

#include "debugger/symbol_table.h"

#include <cstdint>
#include <optional>
#include <string>

// How an instruction hands on control, for stepping and for following code.
enum class FlowKind {
    Plain,
    Branch,
    ConditionalBranch,
    Call,
    Return,
    ReturnFromException,
    Trap,
    Sleep
};

// One decoded H8/300H instruction.
struct Disassembly {
    uint32_t address = 0;
    uint8_t length = 2; // bytes, 2..10; 2 for an undefined word
    uint8_t bytes[10] = {};
    std::string text; // "mov.w\tr0,@er1" as h8300-hms-objdump prints it
    FlowKind flow = FlowKind::Plain;
    std::optional<uint32_t> target; // branch, jump or call target when it is static
    bool defined = true;            // false: ".word\tH'xxxx"
};

// Decodes the instruction at `address`. `code` holds at least 10 readable bytes starting there.
Disassembly Disassemble(const uint8_t* code, uint32_t address,
                        const SymbolTable* symbols = nullptr);

// One line as corvane-run prints it: "%06X  <bytes as lower-case hex pairs>  <text>".
std::string FormatDisassemblyLine(const Disassembly& d);
