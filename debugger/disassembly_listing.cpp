#include "debugger/disassembly_listing.h"

#include "common/hex_digit.h"
#include "debugger/debug_info.h"
#include "debugger/disassembler.h"
#include "debugger/source_files.h"

namespace {

constexpr uint64_t kAddressSpace = 0x1000000;

// A hexadecimal number of up to eight digits after an optional 0x.
std::optional<uint64_t> ParseHex(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    if (text.empty() || text.size() > 8) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        int digit = HexDigitValue(c);
        if (digit < 0) return std::nullopt;
        value = value << 4 | unsigned(digit);
    }
    return value;
}

} // namespace

std::optional<CodeRange> ParseCodeRange(std::string_view range, const SymbolTable& symbols,
                                        std::string& error) {
    std::string text(range);
    if (size_t colon = range.find(':'); colon != std::string_view::npos) {
        std::optional<uint64_t> address = ParseHex(range.substr(0, colon));
        std::optional<uint64_t> length = ParseHex(range.substr(colon + 1));
        if (!address || !length) {
            error = "bad range " + text + ": give hexadecimal ADDR:LEN";
            return std::nullopt;
        }
        if (*length == 0 || *address >= kAddressSpace || *length > kAddressSpace - *address) {
            error =
                "bad range " + text + ": it must hold at least one byte and lie below H'1000000";
            return std::nullopt;
        }
        return CodeRange{uint32_t(*address), uint32_t(*address + *length)};
    }
    const Symbol* symbol = symbols.Find(range);
    if (!symbol) {
        error = "unknown symbol " + text;
        return std::nullopt;
    }
    std::optional<uint32_t> end = symbols.NextAddressAfter(symbol->address);
    if (!end) {
        error = "no symbol follows " + text + ", so its end is unknown: give ADDR:LEN instead";
        return std::nullopt;
    }
    return CodeRange{symbol->address, *end};
}

std::vector<std::string> ListDisassembly(const uint8_t* image, CodeRange range,
                                         const SymbolTable* symbols, const DebugInfo* debug,
                                         SourceFiles* sources) {
    std::vector<std::string> lines;
    const DebugLine* shown = nullptr;
    for (uint64_t address = range.start; address < range.end;) {
        if (const Symbol* first = symbols ? symbols->At(uint32_t(address)) : nullptr) {
            const std::vector<Symbol>& all = symbols->All();
            for (size_t i = size_t(first - all.data()); i < all.size() && all[i].address == address;
                 ++i)
                lines.push_back(all[i].name + ":");
        }
        const DebugLine* line = debug ? debug->LineAt(uint32_t(address)) : nullptr;
        if (line && line->address == address && line->file >= 0 &&
            (!shown || shown->file != line->file || shown->line != line->line ||
             debug->functions[size_t(line->function)].start == address)) {
            const std::string& file = debug->files[size_t(line->file)];
            lines.push_back(file + ":" + std::to_string(line->line));
            if (sources)
                if (std::optional<std::string> text = sources->Line(file, line->line))
                    lines.push_back(*text);
        }
        if (line) shown = line;
        Disassembly d = Disassemble(image + address, uint32_t(address), symbols);
        lines.push_back(FormatDisassemblyLine(d));
        address += d.length;
    }
    return lines;
}
