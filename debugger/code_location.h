#pragma once

#include "debugger/symbol_table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A place in the program as a user types it: a symbol name, else a hexadecimal address of up
// to 24 bits ("1a0", "0x1A0" or "H'1A0"; a prefix always means an address). Spaces around it
// are ignored. Returns nullopt with a one-line reason in `error` for anything else.
std::optional<uint32_t> ParseCodeLocation(std::string_view text, const SymbolTable* symbols,
                                          std::string* error = nullptr);

// The address as the debugger names it: "%06X", followed by " <symbol+off>" when a symbol lies
// at or below it.
std::string DescribeAddress(uint32_t address, const SymbolTable* symbols);
