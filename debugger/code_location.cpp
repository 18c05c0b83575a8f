#include "debugger/code_location.h"

#include "common/hex_digit.h"
#include "debugger/debug_info.h"

#include <algorithm>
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

std::optional<std::vector<uint32_t>> ParseBreakLocation(std::string_view text,
                                                        const SymbolTable* symbols,
                                                        const DebugInfo* debug,
                                                        std::string* error) {
    text = Trimmed(text);
    size_t colon = text.rfind(':');
    bool fileLine = colon != std::string_view::npos && colon > 0 && colon + 1 < text.size();
    for (size_t i = colon + 1; fileLine && i < text.size(); ++i)
        fileLine = text[i] >= '0' && text[i] <= '9';
    if (!fileLine) {
        std::optional<uint32_t> address = ParseCodeLocation(text, symbols, error);
        if (!address) return std::nullopt;
        return std::vector<uint32_t>{*address};
    }
    const std::string file(text.substr(0, colon));
    const std::string_view digits = text.substr(colon + 1);
    if (digits.size() > 9) {
        SetError(error, "no line " + std::string(digits) + " in " + file);
        return std::nullopt;
    }
    uint32_t line = 0;
    for (char c : digits)
        line = line * 10 + uint32_t(c - '0');
    if (!debug || debug->lines.empty()) {
        SetError(error, "'" + std::string(text) + "' needs line information, and none is loaded");
        return std::nullopt;
    }
    int index = debug->FindFile(file);
    if (index < 0) {
        SetError(error, "no source file " + file + " in the program");
        return std::nullopt;
    }
    std::vector<uint32_t> addresses = debug->AddressesOfLine(index, line);
    if (addresses.empty()) {
        SetError(error, "no code at or after line " + std::to_string(line) + " of " + file);
        return std::nullopt;
    }
    return addresses;
}

std::optional<DataRange> ParseDataRange(std::string_view text, const SymbolTable* symbols,
                                        const DebugInfo* debug, std::string* error) {
    text = Trimmed(text);
    std::optional<uint32_t> length;
    if (size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        const std::string_view digits = Trimmed(text.substr(colon + 1));
        uint32_t n = 0;
        bool ok = !digits.empty() && digits.size() <= 6;
        for (char c : digits) {
            ok = ok && c >= '0' && c <= '9';
            n = n * 10 + uint32_t(c - '0');
        }
        if (!ok || n == 0 || n > 0x10000) {
            SetError(error, "bad length '" + std::string(digits) + "' (1 to 65536 bytes)");
            return std::nullopt;
        }
        length = n;
        text = Trimmed(text.substr(0, colon));
    }
    std::optional<uint32_t> address = ParseCodeLocation(text, symbols, error);
    if (!address) return std::nullopt;
    if (!length && debug) {
        for (const DebugVariable& v : debug->globals)
            if (v.name == text && v.storage == DebugVariable::Storage::Static &&
                uint32_t(v.location) == *address && v.type >= 0 &&
                size_t(v.type) < debug->types.size() && debug->types[v.type].size > 0)
                length = std::min<uint32_t>(debug->types[v.type].size, 0x10000);
    }
    return DataRange{*address, length.value_or(1)};
}
