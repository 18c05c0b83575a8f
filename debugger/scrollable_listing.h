#pragma once

#include "debugger/symbol_table.h"

#include <cstdint>
#include <string>
#include <vector>

class H83048F;

// A line of the listing: an instruction, or the label line that a symbol puts above the
// instruction at its address.
struct ListingPosition {
    uint32_t address = 0;
    bool label = false; // the label line above the instruction at `address`
    bool operator==(const ListingPosition&) const = default;
};

struct ListingLine {
    ListingPosition position;
    std::string text; // "%06X  <bytes>  <instruction>", or "name:" for a label line
};

// The program in the MPU's memory as a scrollable listing, one instruction per line with label
// lines for the symbols. Reads the memory image without side effects whenever asked, so it
// always shows the memory as it is. Instructions start at even addresses; going back from an
// address decodes forward from the nearest symbol (a function's start) or from a little below,
// so the listing stays in step with the code.
class ScrollableListing {
  public:
    explicit ScrollableListing(const H83048F& cpu) : cpu_(cpu) {}
    void SetSymbols(const SymbolTable* symbols) { symbols_ = symbols; }
    const SymbolTable* Symbols() const { return symbols_; }

    // The address space of the MPU's current mode.
    uint32_t SpaceSize() const;
    // Up to `count` lines from `top` down, ending at the top of the address space.
    std::vector<ListingLine> Lines(ListingPosition top, int count) const;
    ListingPosition Next(ListingPosition position) const;
    ListingPosition Previous(ListingPosition position) const;
    // The topmost line of the instruction that covers `address` (its label line if it has one).
    ListingPosition LineOf(uint32_t address) const;
    // The start of the instruction just before the one at `address`.
    uint32_t PreviousInstruction(uint32_t address) const;
    // The instruction line text at `address`.
    std::string InstructionText(uint32_t address) const;
    uint32_t InstructionLength(uint32_t address) const;

  private:
    bool HasLabel(uint32_t address) const { return symbols_ && symbols_->At(address); }
    // Where forward decoding towards `address` starts.
    uint32_t SyncPoint(uint32_t address) const;

    const H83048F& cpu_;
    const SymbolTable* symbols_ = nullptr;
};
