#include "debugger/coff_file.h"

#include <fstream>

namespace {

constexpr size_t kFileHeaderSize = 20;
constexpr size_t kSectionHeaderSize = 40;
constexpr uint16_t kMagicH8300 = 0x8300;
constexpr uint16_t kMagicH8300H = 0x8301;
constexpr uint32_t kSectionCode = 0x20;
constexpr size_t kLineNumberSize = 8;
constexpr size_t kMaximumFileSize = 64u << 20;

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

} // namespace

std::optional<CoffFile> CoffFile::Parse(std::span<const uint8_t> bytes, std::string* error) {
    CoffFile file(bytes);
    if (!file.Has(0, kFileHeaderSize)) {
        Fail(error, "too short for a COFF file header");
        return std::nullopt;
    }
    uint16_t magic = file.U16(0);
    if (magic != kMagicH8300H && magic != kMagicH8300) {
        Fail(error, "not an H8/300H COFF file");
        return std::nullopt;
    }
    file.sectionCount_ = file.U16(2);
    file.symbolOffset_ = file.U32(8);
    file.symbolCount_ = file.U32(12);
    file.sectionOffset_ = kFileHeaderSize + file.U16(16);
    if (!file.Has(file.sectionOffset_, file.sectionCount_ * kSectionHeaderSize)) {
        Fail(error, "section headers lie beyond the end of the file");
        return std::nullopt;
    }
    if (file.symbolCount_ > bytes.size() / kSymbolSize ||
        !file.Has(file.symbolOffset_, file.symbolCount_ * kSymbolSize)) {
        Fail(error, "symbol table lies beyond the end of the file");
        return std::nullopt;
    }
    // The string table is optional: a file whose names all fit in 8 characters may end here.
    file.stringOffset_ = file.symbolOffset_ + file.symbolCount_ * kSymbolSize;
    if (file.Has(file.stringOffset_, 4)) {
        file.stringSize_ = file.U32(file.stringOffset_);
        if (file.stringSize_ < 4 || !file.Has(file.stringOffset_, file.stringSize_)) {
            Fail(error, "string table lies beyond the end of the file");
            return std::nullopt;
        }
    }
    return file;
}

bool CoffFile::Symbol(size_t index, SymbolEntry& entry, std::string* error) const {
    size_t at = symbolOffset_ + index * kSymbolSize;
    entry.value = U32(at + 8);
    entry.section = int16_t(U16(at + 12));
    entry.type = U16(at + 14);
    entry.storageClass = U8(at + 16);
    entry.auxCount = U8(at + 17);
    entry.aux = {};
    if (entry.auxCount > 0 && index + 1 < symbolCount_) entry.aux = bytes_.subspan(at + 18, 18);
    const char* text = reinterpret_cast<const char*>(bytes_.data());
    if (U32(at) == 0) {
        size_t offset = U32(at + 4);
        if (offset < 4 || offset >= stringSize_)
            return Fail(error, "symbol name lies outside the string table");
        if (!String(offset, entry.name))
            return Fail(error, "symbol name runs past the end of the string table");
    } else {
        entry.name = std::string_view(text + at, 8);
        entry.name = entry.name.substr(0, entry.name.find('\0'));
    }
    return true;
}

bool CoffFile::IsCodeSection(int section) const {
    if (section <= 0 || size_t(section) > sectionCount_) return false;
    size_t header = sectionOffset_ + size_t(section - 1) * kSectionHeaderSize;
    return (U32(header + 36) & kSectionCode) != 0;
}

std::pair<size_t, size_t> CoffFile::LineNumbers(int section) const {
    if (section <= 0 || size_t(section) > sectionCount_) return {0, 0};
    size_t header = sectionOffset_ + size_t(section - 1) * kSectionHeaderSize;
    size_t offset = U32(header + 28);
    size_t count = U16(header + 34);
    if (!Has(offset, count * kLineNumberSize)) return {0, 0};
    return {offset, count};
}

bool CoffFile::String(size_t offset, std::string_view& text) const {
    if (offset < 4 || offset >= stringSize_) return false;
    std::string_view rest(reinterpret_cast<const char*>(bytes_.data()) + stringOffset_ + offset,
                          stringSize_ - offset);
    size_t end = rest.find('\0');
    if (end == std::string_view::npos) return false;
    text = rest.substr(0, end);
    return true;
}

bool ReadCoffBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot open " + path);
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0 || size_t(size) > kMaximumFileSize)
        return Fail(error, path + " is too large for a firmware COFF file");
    in.seekg(0);
    bytes.resize(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        return Fail(error, "cannot read " + path);
    return true;
}
