#pragma once

#include "debugger/symbol_table.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Reads the symbol table of an H8/300H COFF file (as h8300-hms-ld writes it): functions and data
// labels, without the compiler's leading underscore. Returns nullopt for a missing, foreign or
// corrupt file; `error` (if given) then says why in one line.
std::optional<SymbolTable> ReadCoffSymbols(std::span<const uint8_t> bytes,
                                           std::string* error = nullptr);
std::optional<SymbolTable> ReadCoffSymbolsFile(const std::string& path,
                                               std::string* error = nullptr);

// For a ROM "dir/name.mot": the path "dir/name.coff".
std::string CoffPathBeside(const std::string& romPath);
