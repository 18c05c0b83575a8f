#include "debugger/code_location.h"

#include "common/hex_digit.h"

#include <cstdio>

namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool StartsWithPrefix(std::string_view text) {
    return text.size() >= 2 && (text.substr(0, 2) == "0x" || text.substr(0, 2) == "0X" ||
                                text.substr(0, 2) == "H'" || text.substr(0, 2) == "h'");
}

// Hexadecimal digits only, value within 24 bits (leading zeros allowed).
std::optional<uint32_t> ParseHex(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    uint32_t value = 0;
    for (char c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0) return std::nullopt;
        value = value << 4 | uint32_t(digit);
        if (value > 0xFFFFFF) return std::nullopt;
    }
    return value;
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

} // namespace

std::optional<uint32_t> ParseCodeLocation(std::string_view text, const SymbolTable* symbols,
                                          std::string* error) {
    text = Trimmed(text);
    if (text.empty()) {
        SetError(error, "no address or symbol given");
        return std::nullopt;
    }
    const bool prefixed = StartsWithPrefix(text);
    if (!prefixed && symbols) {
        if (const Symbol* symbol = symbols->Find(text)) return symbol->address;
    }
    const std::string_view digits = prefixed ? text.substr(2) : text;
    if (std::optional<uint32_t> address = ParseHex(digits)) return address;

    bool allHex = !digits.empty();
    for (char c : digits)
        allHex = allHex && HexDigitValue(c) >= 0;
    const std::string quoted = "'" + std::string(text) + "'";
    if (allHex)
        SetError(error, quoted + " is beyond the 24-bit address space (at most FFFFFF)");
    else if (prefixed)
        SetError(error, quoted + " is not a hexadecimal address");
    else if (!symbols || symbols->Empty())
        SetError(error, quoted + " is not a hexadecimal address, and no symbols are loaded");
    else
        SetError(error, quoted + " is neither a symbol nor a hexadecimal address");
    return std::nullopt;
}

std::string DescribeAddress(uint32_t address, const SymbolTable* symbols) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", address & 0xFFFFFF);
    std::string description = text;
    if (symbols) {
        const std::string symbol = symbols->Describe(address);
        if (!symbol.empty()) description += " " + symbol;
    }
    return description;
}
