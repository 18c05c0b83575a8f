// ROM files: Motorola S-records, or an ELF executable (elf_loader.h). S-record loader: Data bytes
// of S1, S2 and S3 records go to their absolute addresses; every other record and every malformed
// line is skipped. Checksums are not checked, as the board's own download tools accept any record
// that parses. Beside the load, a report tells why a file was refused and which records were
// damaged, for the programs' messages.

#include "loader/srecord_loader.h"

#include "common/hex_digit.h"
#include "core/h83048f.h"
#include "loader/elf_file.h"
#include "loader/elf_loader.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace {

// Reads up to `digits` hexadecimal digits at `pos`, stopping at the first non-digit or at the
// end of the line; no digit at all reads as 0.
uint64_t ReadHex(const std::string& line, size_t pos, size_t digits) {
    uint64_t value = 0;
    for (size_t i = pos; i < pos + digits && i < line.size(); ++i) {
        int d = HexDigitValue(line[i]);
        if (d < 0) break;
        value = value << 4 | uint64_t(d);
    }
    return value;
}

bool ReadLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// What is wrong with one data record; the record is stored all the same.
struct RecordDamage {
    bool badChecksum = false;
    bool shortRecord = false;
    bool beyondImage = false;
};

// The byte count, address, data and checksum bytes sum to H'FF.
bool ChecksumMatches(const std::string& line, int byteCount) {
    unsigned sum = 0;
    for (int i = 0; i <= byteCount; ++i)
        sum += unsigned(ReadHex(line, 2 + 2 * size_t(i), 2));
    return (sum & 0xFF) == 0xFF;
}

RecordDamage ApplyRecord(const std::string& line, uint8_t* image) {
    RecordDamage damage;
    if (line.size() < 4 || line[0] != 'S') return damage;
    size_t addressDigits;
    switch (line[1]) {
    case '1': addressDigits = 4; break;
    case '2': addressDigits = 6; break;
    case '3': addressDigits = 8; break;
    default: return damage;
    }
    // The byte count covers address, data and checksum.
    const int byteCount = int(ReadHex(line, 2, 2));
    int count = byteCount - int(addressDigits / 2) - 1;
    uint64_t address = ReadHex(line, 4, addressDigits);
    size_t first = 4 + addressDigits;
    damage.shortRecord = count < 0 || line.size() < 4 + 2 * size_t(byteCount);
    damage.badChecksum = !damage.shortRecord && !ChecksumMatches(line, byteCount);
    damage.beyondImage = count > 0 && address + uint64_t(count) > kImageSize;
    for (int i = 0; i < count; ++i) {
        size_t pos = first + 2 * size_t(i);
        // A line that ends early stores only the complete bytes it holds.
        if (pos + 2 > line.size()) break;
        // Bytes addressed beyond the 16-Mbyte image are dropped.
        if (address + uint64_t(i) >= kImageSize) break;
        image[address + uint64_t(i)] = uint8_t(ReadHex(line, pos, 2));
    }
    return damage;
}

void Note(RomLoadReport::Damage& damage, bool found, size_t lineNumber) {
    if (!found) return;
    if (damage.records++ == 0) damage.firstLine = lineNumber;
}

// Why a file gave no first line: nothing there, a folder, an error opening or reading it
// (`readError`, with `error` its errno), or no line at all.
void ExplainNoFirstLine(const char* path, bool readError, int error, RomLoadReport& report) {
    using Refusal = RomLoadReport::Refusal;
    struct stat status;
    if (stat(path, &status) != 0) {
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        report.refusal = missing ? Refusal::NoSuchFile : Refusal::NotReadable;
        report.error = missing ? 0 : errno;
    } else if (S_ISDIR(status.st_mode)) {
        report.refusal = Refusal::Folder;
    } else if (readError) {
        report.refusal = Refusal::NotReadable;
        report.error = error;
    } else {
        report.refusal = Refusal::Empty;
    }
}

} // namespace

bool LoadRomFile(const char* path, uint8_t* image) {
    RomLoadReport report;
    return LoadRomFile(path, image, report);
}

bool LoadRomFile(const char* path, uint8_t* image, RomLoadReport& report) {
    report = RomLoadReport();
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ExplainNoFirstLine(path, true, errno, report);
        return false;
    }
    // An ELF executable (the h8300-elf toolchain's own output) loads its segments instead.
    char magic[4] = {};
    in.read(magic, 4);
    if (LooksLikeElf({reinterpret_cast<const uint8_t*>(magic), size_t(in.gcount())})) {
        std::string bytes(magic, size_t(in.gcount()));
        bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) {
            ExplainNoFirstLine(path, true, errno, report);
            return false;
        }
        return LoadElfRom({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, image,
                          report);
    }
    in.clear();
    in.seekg(0);
    std::string line;
    if (!ReadLine(in, line)) {
        ExplainNoFirstLine(path, in.bad(), errno, report);
        return false;
    }
    if (line.empty() || line[0] != 'S') {
        report.refusal = RomLoadReport::Refusal::NotSRecord;
        return false;
    }
    size_t lineNumber = 1;
    do {
        const RecordDamage damage = ApplyRecord(line, image);
        Note(report.badChecksum, damage.badChecksum, lineNumber);
        Note(report.shortRecord, damage.shortRecord, lineNumber);
        Note(report.beyondImage, damage.beyondImage, lineNumber);
        ++lineNumber;
    } while (ReadLine(in, line));
    return true;
}
