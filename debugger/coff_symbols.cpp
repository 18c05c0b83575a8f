// The symbol table of a COFF file as h8300-hms-ld writes it (big-endian, magic H'8300 for the
// H8/300 and H'8301 for the H8/300H):
//
//   file header      20 bytes: magic, section count, time, symbol table offset, symbol count,
//                    optional header size, flags
//   optional header  (skipped)
//   section headers  40 bytes each; the flags at offset 36 tell code (H'20) from data
//   symbol table     18 bytes per entry: name (8 bytes, or 0 and a string table offset),
//                    value, section number, type, storage class, auxiliary entry count
//   string table     right after the symbols: its size (4 bytes, itself included), then the
//                    names longer than 8 characters, each ending in a zero byte
//
// Every offset and count is checked against the file before it is used, so a truncated or
// corrupt file is refused instead of being read out of bounds.

#include "debugger/coff_symbols.h"

#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kFileHeaderSize = 20;
constexpr size_t kSectionHeaderSize = 40;
constexpr size_t kSymbolSize = 18;
constexpr uint16_t kMagicH8300 = 0x8300;
constexpr uint16_t kMagicH8300H = 0x8301;
constexpr uint32_t kSectionCode = 0x20;
constexpr uint8_t kClassExternal = 2, kClassStatic = 3, kClassLabel = 6;
constexpr unsigned kDerivedFunction = 2; // bits 5-4 of the type: a function
// Larger than any firmware of a 16-Mbyte address space and its symbols.
constexpr size_t kMaximumFileSize = 64u << 20;

class Bytes {
  public:
    explicit Bytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool Has(size_t offset, size_t size) const {
        return offset <= bytes_.size() && size <= bytes_.size() - offset;
    }
    // The caller has checked the range with Has.
    uint16_t U16(size_t at) const { return uint16_t(bytes_[at] << 8 | bytes_[at + 1]); }
    uint32_t U32(size_t at) const { return uint32_t(U16(at)) << 16 | U16(at + 2); }
    uint8_t U8(size_t at) const { return bytes_[at]; }
    std::string_view Text(size_t at, size_t size) const {
        return {reinterpret_cast<const char*>(bytes_.data()) + at, size};
    }
    size_t Size() const { return bytes_.size(); }

  private:
    std::span<const uint8_t> bytes_;
};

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
    Bytes file(data);
    if (!file.Has(0, kFileHeaderSize)) return Fail(error, "too short for a COFF file header");
    uint16_t magic = file.U16(0);
    if (magic != kMagicH8300H && magic != kMagicH8300)
        return Fail(error, "not an H8/300H COFF file");
    size_t sectionCount = file.U16(2);
    size_t symbolOffset = file.U32(8);
    size_t symbolCount = file.U32(12);
    size_t sectionOffset = kFileHeaderSize + file.U16(16);
    if (!file.Has(sectionOffset, sectionCount * kSectionHeaderSize))
        return Fail(error, "section headers lie beyond the end of the file");
    if (symbolCount > file.Size() / kSymbolSize ||
        !file.Has(symbolOffset, symbolCount * kSymbolSize))
        return Fail(error, "symbol table lies beyond the end of the file");

    // The string table is optional: a file whose names all fit in 8 characters may end here.
    size_t stringOffset = symbolOffset + symbolCount * kSymbolSize;
    size_t stringSize = 0;
    if (file.Has(stringOffset, 4)) {
        stringSize = file.U32(stringOffset);
        if (stringSize < 4 || !file.Has(stringOffset, stringSize))
            return Fail(error, "string table lies beyond the end of the file");
    }

    std::vector<Symbol> symbols;
    for (size_t index = 0; index < symbolCount; ++index) {
        size_t at = symbolOffset + index * kSymbolSize;
        uint32_t value = file.U32(at + 8);
        int16_t section = int16_t(file.U16(at + 12));
        uint16_t type = file.U16(at + 14);
        uint8_t storageClass = file.U8(at + 16);
        index += file.U8(at + 17); // auxiliary entries follow the symbol

        std::string_view name;
        if (file.U32(at) == 0) {
            size_t offset = file.U32(at + 4);
            if (offset < 4 || offset >= stringSize)
                return Fail(error, "symbol name lies outside the string table");
            std::string_view rest = file.Text(stringOffset + offset, stringSize - offset);
            size_t end = rest.find('\0');
            if (end == std::string_view::npos)
                return Fail(error, "symbol name runs past the end of the string table");
            name = rest.substr(0, end);
        } else {
            name = file.Text(at, 8);
            name = name.substr(0, name.find('\0'));
        }

        // Labels of the program: defined in a section (not absolute constants such as the
        // stack top, nor undefined references), of a label's storage class.
        if (section <= 0 || size_t(section) > sectionCount) continue;
        if (storageClass != kClassExternal && storageClass != kClassStatic &&
            storageClass != kClassLabel)
            continue;
        if (!IsProgramLabel(name)) continue;

        // A function when its type says so; without type information (the compiler writes
        // none unless asked for debugging information), when it lies in a code section.
        bool function;
        if (type != 0) {
            function = ((type >> 4) & 3) == kDerivedFunction;
        } else {
            size_t header = sectionOffset + size_t(section - 1) * kSectionHeaderSize;
            function = (file.U32(header + 36) & kSectionCode) != 0;
        }
        if (name.front() == '_') name.remove_prefix(1); // the C compiler's prefix
        // "_" alone or "_.x" leave no label of the program either.
        if (!IsProgramLabel(name)) continue;
        symbols.push_back({value & 0xFFFFFF, std::string(name), function});
    }
    return SymbolTable(std::move(symbols));
}

std::optional<SymbolTable> ReadCoffSymbolsFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot open " + path);
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0 || size_t(size) > kMaximumFileSize)
        return Fail(error, path + " is too large for a firmware COFF file");
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        return Fail(error, "cannot read " + path);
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
