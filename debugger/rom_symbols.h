#pragma once

#include "debugger/symbol_table.h"

#include <optional>
#include <string>

// The file that holds a ROM's symbols: the ROM itself when it is an ELF executable; else the
// linker's output beside it, "dir/name.coff" (Debian's h8300-hms tools) or, when only that
// exists, "dir/name.elf" (the h8300-elf tools). Without either, the .coff path, for messages.
std::string SymbolFileFor(const std::string& romPath);

// The symbols of a COFF or an ELF file, told apart by their first bytes; nullopt with `error`
// ("PATH: why") for a missing, foreign or damaged file.
std::optional<SymbolTable> ReadSymbolsFile(const std::string& path, std::string* error = nullptr);

// Whether the file at `path` begins as an ELF file does.
bool IsElfFile(const std::string& path);
