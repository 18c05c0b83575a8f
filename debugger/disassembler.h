#pragma once

#include "debugger/symbol_table.h"

#include <cstdint>
#include <optional>
#include <string>

// How an instruction hands on control, for stepping and for following code.
//   Plain: to the next instruction (BRN too)     Branch: BRA, JMP
//   ConditionalBranch: Bcc other than BRA, BRN  Call: BSR, JSR
//   Return: RTS   ReturnFromException: RTE      Trap: TRAPA   Sleep: SLEEP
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
    uint32_t address = 0;   // 24 bits
    uint8_t length = 2;     // bytes, 2..10; 2 for an undefined word
    uint8_t bytes[10] = {}; // the first `length` are the instruction's
    // As h8300-hms-objdump -d -m h8300h prints it, without its trailing white space:
    // "mov.w\tr0,@er1", "bne\t.+40 (0x160)", "jsr\t@0x5fe:24". With symbols, a static target
    // is followed by " <symbol+off>" ("jsr\t@0x5fe:24 <itu_acknowledge>").
    std::string text;
    FlowKind flow = FlowKind::Plain;
    // Where a relative branch, BSR or JMP / JSR @aa:24 goes (BRN's untaken target included),
    // 24 bits; none for JMP / JSR @ERn and @@aa:8, whose target is known only at run time.
    std::optional<uint32_t> target;
    // False for an encoding the MPU does not execute (it stays on it): text ".word\tH'xx,H'yy",
    // the two bytes as objdump prints them.
    bool defined = true;
};

// Decodes the instruction at `address`. `code` holds at least 10 readable bytes starting there.
// Bits the MPU ignores are ignored here too: the text is always what the MPU executes.
Disassembly Disassemble(const uint8_t* code, uint32_t address,
                        const SymbolTable* symbols = nullptr);

// One line as corvane-run prints it: "%06X  <bytes as lower-case hex pairs>  <text>".
std::string FormatDisassemblyLine(const Disassembly& d);
