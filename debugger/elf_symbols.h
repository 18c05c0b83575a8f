#pragma once

#include "debugger/symbol_table.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Reads the symbol table (.symtab) of an H8/300H ELF executable as the h8300-elf tools write
// it: functions and data labels at their linked addresses, without the compiler's leading
// underscore. Left out: section and file symbols, undefined and absolute ones (the linker
// script's register and layout constants), and the compiler's local labels (".L5", ".LVL3",
// ".LFB0"). A symbol is a function when its type says so or, as the assembler types none,
// when it lies in an executable section. Returns nullopt with `error` saying why for a file
// that is no such executable or whose symbol table is damaged.
std::optional<SymbolTable> ReadElfSymbols(std::span<const uint8_t> bytes,
                                          std::string* error = nullptr);
