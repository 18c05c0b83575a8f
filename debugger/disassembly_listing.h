#pragma once

#include "debugger/symbol_table.h"

class DebugInfo;
class SourceFiles;

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A range of the 24-bit address space, [start, end).
struct CodeRange {
    uint32_t start;
    uint32_t end;
};

// Reads what a user asks to see listed: "ADDR:LEN" (both hexadecimal, an optional 0x each; LEN
// at least 1 and the range inside the 24-bit address space) or the name of a symbol, which
// stands for its function: from its address up to the next symbol. Returns nothing, with a
// one-line reason in `error`, for a malformed or bad range, an unknown symbol, or a symbol that
// no other follows (its end is unknown).
std::optional<CodeRange> ParseCodeRange(std::string_view range, const SymbolTable& symbols,
                                        std::string& error);

// The listing of the instructions that start in `range`: a line "name:" for each symbol at an
// instruction's address, then the instruction as FormatDisassemblyLine prints it, with
// "<symbol+off>" on static targets when `symbols` is given. `image` is the 16-Mbyte memory
// image with its padding, so that ten bytes are readable at every address. With `debug`, a line
// "FILE:LINE" goes before the instruction where a function starts or the source line changes
// (as h8300-hms-objdump -l -d prints it), and with `sources` the text of that line after it
// (nothing when the file is not found).
std::vector<std::string> ListDisassembly(const uint8_t* image, CodeRange range,
                                         const SymbolTable* symbols,
                                         const DebugInfo* debug = nullptr,
                                         SourceFiles* sources = nullptr);
