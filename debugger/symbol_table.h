#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A named address in the firmware: a function or a data label as the linker placed it.
struct Symbol {
    uint32_t address;
    std::string name;
    bool function;
};

// The firmware's symbols, kept sorted by address for the lookups a debugger makes: by name, and
// "which symbol does this address belong to".
class SymbolTable {
  public:
    SymbolTable() = default;
    // A table of many symbols at once, sorted once.
    explicit SymbolTable(std::vector<Symbol> symbols);

    void Add(Symbol symbol);
    bool Empty() const { return symbols_.empty(); }

    // The symbol of exactly this name (names carry no leading '_'), or null.
    const Symbol* Find(std::string_view name) const;
    // The symbol at or below `address` (functions preferred to data at the same address), or null.
    const Symbol* Nearest(uint32_t address) const;
    // "<name>" or "<name+0x1a>" for `address`, "" when no symbol lies at or below it.
    std::string Describe(uint32_t address) const;
    // The symbol whose address is exactly `address` (for label lines), or null.
    const Symbol* At(uint32_t address) const;
    // The first symbol address above `address` (the end of a function).
    std::optional<uint32_t> NextAddressAfter(uint32_t address) const;
    // Sorted by address; at one address functions come first.
    const std::vector<Symbol>& All() const { return symbols_; }

  private:
    std::vector<Symbol> symbols_;
};
