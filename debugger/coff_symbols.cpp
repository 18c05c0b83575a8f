// The program's labels from the symbol table of an H8/300H COFF file (layout in coff_file.h).

#include "debugger/coff_symbols.h"

#include "debugger/coff_file.h"

#include <string_view>
#include <vector>

namespace {

constexpr uint8_t kClassExternal = 2, kClassStatic = 3, kClassLabel = 6;
constexpr unsigned kDerivedFunction = 2; // bits 5-4 of the type: a function

std::optional<SymbolTable> Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return std::nullopt;
}

// Names that are no label of the program: section names (".text"), the compiler's local labels
// (".L5", ".LC0") and debugging entries all begin with a dot.
bool IsProgramLabel(std::string_view name) {
    return !name.empty() && name[0] != '.';
}

} // namespace

std::optional<SymbolTable> ReadCoffSymbols(std::span<const uint8_t> data, std::string* error) {
    std::optional<CoffFile> file = CoffFile::Parse(data, error);
    if (!file) return std::nullopt;

    std::vector<Symbol> symbols;
    for (size_t index = 0; index < file->SymbolCount(); ++index) {
        CoffFile::SymbolEntry entry;
        if (!file->Symbol(index, entry, error)) return std::nullopt;
        index += entry.auxCount; // auxiliary entries follow the symbol
        std::string_view name = entry.name;

        // Labels of the program: defined in a section (not absolute constants such as the
        // stack top, nor undefined references), of a label's storage class.
        if (entry.section <= 0 || size_t(entry.section) > file->SectionCount()) continue;
        if (entry.storageClass != kClassExternal && entry.storageClass != kClassStatic &&
            entry.storageClass != kClassLabel)
            continue;
        if (!IsProgramLabel(name)) continue;

        // A function when its type says so; without type information (the compiler writes
        // none unless asked for debugging information), when it lies in a code section.
        bool function = entry.type != 0 ? ((entry.type >> 4) & 3) == kDerivedFunction
                                        : file->IsCodeSection(entry.section);
        if (name.front() == '_') name.remove_prefix(1); // the C compiler's prefix
        // "_" alone or "_.x" leave no label of the program either.
        if (!IsProgramLabel(name)) continue;
        symbols.push_back({entry.value & 0xFFFFFF, std::string(name), function});
    }
    return SymbolTable(std::move(symbols));
}

std::optional<SymbolTable> ReadCoffSymbolsFile(const std::string& path, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!ReadCoffBytes(path, bytes, error)) return std::nullopt;
    std::string reason;
    std::optional<SymbolTable> table = ReadCoffSymbols(bytes, &reason);
    if (!table) return Fail(error, path + ": " + reason);
    return table;
}

std::string CoffPathBeside(const std::string& romPath) {
    size_t slash = romPath.find_last_of('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = romPath.find_last_of('.');
    // A dot that starts the file name (".mot") or lies in a folder name is no extension.
    if (dot == std::string::npos || dot <= nameStart) return romPath + ".coff";
    return romPath.substr(0, dot) + ".coff";
}
