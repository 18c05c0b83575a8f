#include "debugger/symbol_table.h"

#include <algorithm>
#include <cstdio>

namespace {

// Orders by address, functions before data at one address, then by name for a stable listing.
bool Before(const Symbol& a, const Symbol& b) {
    if (a.address != b.address) return a.address < b.address;
    if (a.function != b.function) return a.function;
    return a.name < b.name;
}

} // namespace

SymbolTable::SymbolTable(std::vector<Symbol> symbols) : symbols_(std::move(symbols)) {
    std::stable_sort(symbols_.begin(), symbols_.end(), Before);
}

void SymbolTable::Add(Symbol symbol) {
    auto at = std::upper_bound(symbols_.begin(), symbols_.end(), symbol, Before);
    symbols_.insert(at, std::move(symbol));
}

const Symbol* SymbolTable::Find(std::string_view name) const {
    for (const Symbol& symbol : symbols_)
        if (symbol.name == name) return &symbol;
    return nullptr;
}

const Symbol* SymbolTable::Nearest(uint32_t address) const {
    // The first symbol above `address`; the run of symbols just before it shares one address,
    // and its first entry is the preferred one.
    auto above = std::upper_bound(symbols_.begin(), symbols_.end(), address,
                                  [](uint32_t a, const Symbol& s) { return a < s.address; });
    if (above == symbols_.begin()) return nullptr;
    return At(std::prev(above)->address);
}

const Symbol* SymbolTable::At(uint32_t address) const {
    auto at = std::lower_bound(symbols_.begin(), symbols_.end(), address,
                               [](const Symbol& s, uint32_t a) { return s.address < a; });
    if (at == symbols_.end() || at->address != address) return nullptr;
    return &*at;
}

std::optional<uint32_t> SymbolTable::NextAddressAfter(uint32_t address) const {
    auto above = std::upper_bound(symbols_.begin(), symbols_.end(), address,
                                  [](uint32_t a, const Symbol& s) { return a < s.address; });
    if (above == symbols_.end()) return std::nullopt;
    return above->address;
}

std::string SymbolTable::Describe(uint32_t address) const {
    const Symbol* symbol = Nearest(address);
    if (!symbol) return "";
    uint32_t offset = address - symbol->address;
    if (offset == 0) return "<" + symbol->name + ">";
    char text[16];
    std::snprintf(text, sizeof text, "+0x%x>", offset);
    return "<" + symbol->name + text;
}
