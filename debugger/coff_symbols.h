#pragma once

#include "debugger/symbol_table.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Reads the symbol table of an H8/300H COFF file (as h8300-hms-ld writes it): functions and data
// labels, without the compiler's leading underscore. Left out: section names, the compiler's
// local labels (".L5", ".LC0"), absolute values (the linker's PROVIDEd handler zeros, the stack
// top) and undefined references. A label is a function when its COFF type says so or, as the
// compiler writes no types without debugging information, when it lies in a code section (so
// constant data in .text counts as one). Returns nullopt for a missing, foreign or corrupt file;
// `error` (if given) then says why in one line, for example "cannot open PATH" or
// "PATH: not an H8/300H COFF file".
std::optional<SymbolTable> ReadCoffSymbols(std::span<const uint8_t> bytes,
                                           std::string* error = nullptr);
std::optional<SymbolTable> ReadCoffSymbolsFile(const std::string& path,
                                               std::string* error = nullptr);

// For a ROM "dir/name.mot": the path "dir/name.coff".
std::string CoffPathBeside(const std::string& romPath);
