#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The raw structure of an H8/300H COFF file as h8300-hms-ld writes it (big-endian, magic H'8300
// for the H8/300 and H'8301 for the H8/300H), for the symbol and debugging-information readers:
//
//   file header      20 bytes: magic, section count, time, symbol table offset, symbol count,
//                    optional header size, flags
//   optional header  (skipped)
//   section headers  40 bytes each; line numbers' offset at 28, their count at 34, flags
//                    at 36
//                    (H'20: code)
//   symbol table     18 bytes per entry: name (8 bytes, or 0 and a string table offset),
//                    value, section number, type, storage class, auxiliary entry count; the
//                    auxiliary entries (18 bytes each) follow their symbol
//   string table     right after the symbols: its size (4 bytes, itself included), then the
//                    names longer than 8 characters, each ending in a zero byte
//   line numbers     8 bytes each: an address (or, with line 0, a function's symbol index) and
//                    a 32-bit line relative to the function's first line
//
// Every offset and count is checked against the file before it is used, so a truncated or
// corrupt file is refused instead of being read out of bounds.
class CoffFile {
  public:
    static constexpr size_t kSymbolSize = 18;

    struct SymbolEntry {
        std::string_view name;
        uint32_t value = 0;
        int16_t section = 0; // 1-based; 0 undefined, -1 absolute, -2 debugging
        uint16_t type = 0;
        uint8_t storageClass = 0;
        uint8_t auxCount = 0;
        // The first auxiliary entry's 18 bytes; empty when there is none or it lies beyond the
        // symbol table.
        std::span<const uint8_t> aux;
    };

    // Checks the header, the section headers and the symbol and string tables. Returns nullopt
    // with a one-line reason in `error` (if given) for a foreign or corrupt file.
    static std::optional<CoffFile> Parse(std::span<const uint8_t> bytes,
                                         std::string* error = nullptr);

    size_t SymbolCount() const { return symbolCount_; }
    size_t SectionCount() const { return sectionCount_; }
    // Symbol `index` (< SymbolCount()); false with a reason for a name outside the string table.
    bool Symbol(size_t index, SymbolEntry& entry, std::string* error = nullptr) const;
    // Whether 1-based section `section` holds code.
    bool IsCodeSection(int section) const;
    // The line numbers of 1-based section `section`: the file offset of the first and their
    // count, both checked against the file (0, 0 for none or a table beyond the file).
    std::pair<size_t, size_t> LineNumbers(int section) const;
    // The zero-terminated name at `offset` of the string table; false when outside it.
    bool String(size_t offset, std::string_view& text) const;

    // Bounds-checked big-endian reads of the whole file.
    bool Has(size_t offset, size_t size) const {
        return offset <= bytes_.size() && size <= bytes_.size() - offset;
    }
    uint8_t U8(size_t at) const { return bytes_[at]; }
    uint16_t U16(size_t at) const { return uint16_t(bytes_[at] << 8 | bytes_[at + 1]); }
    uint32_t U32(size_t at) const { return uint32_t(U16(at)) << 16 | U16(at + 2); }

  private:
    explicit CoffFile(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    std::span<const uint8_t> bytes_;
    size_t sectionOffset_ = 0, sectionCount_ = 0;
    size_t symbolOffset_ = 0, symbolCount_ = 0;
    size_t stringOffset_ = 0, stringSize_ = 0;
};

// The bytes of a COFF file on disk (at most 64 Mbytes, more than any firmware of a 16-Mbyte
// address space needs); false with "cannot open PATH", "cannot read PATH" or "PATH is too large
// for a firmware COFF file" in `error`.
bool ReadCoffBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string* error);
