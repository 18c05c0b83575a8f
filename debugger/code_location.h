#pragma once

#include "debugger/symbol_table.h"

class DebugInfo;

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A place in the program as a user types it: a symbol name, else a hexadecimal address of up
// to 24 bits ("1a0", "0x1A0" or "H'1A0"; a prefix always means an address). Spaces around it
// are ignored. Returns nullopt with a one-line reason in `error` for anything else.
std::optional<uint32_t> ParseCodeLocation(std::string_view text, const SymbolTable* symbols,
                                          std::string* error = nullptr);

// The address as the debugger names it: "%06X", followed by " <symbol+off>" when a symbol lies
// at or below it.
std::string DescribeAddress(uint32_t address, const SymbolTable* symbols);

// Where a breakpoint typed by a user goes: "FILE:LINE" (a source file of the debugging
// information by its base name; a line without code moves to the next line that has some) gives
// the line's first address in each function that has code for it; anything else is read by
// ParseCodeLocation. Returns nullopt with a one-line reason in `error` when the location names
// nothing.
std::optional<std::vector<uint32_t>> ParseBreakLocation(std::string_view text,
                                                        const SymbolTable* symbols,
                                                        const DebugInfo* debug,
                                                        std::string* error = nullptr);

// A range of data as a user types it for a watchpoint: "ADDR" or "SYMBOL" (read as
// ParseCodeLocation does), optionally followed by ":LEN" in decimal bytes (1 to 65536). Without
// a length a variable of the debugging information covers its type's size, anything else one
// byte. Returns nullopt with a one-line reason in `error` for anything else.
struct DataRange {
    uint32_t address;
    uint32_t length;
};
std::optional<DataRange> ParseDataRange(std::string_view text, const SymbolTable* symbols,
                                        const DebugInfo* debug, std::string* error = nullptr);
