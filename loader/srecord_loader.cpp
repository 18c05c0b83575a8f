// Motorola S-record loader. Data bytes of S1, S2 and S3 records go to their absolute addresses;
// every other record and every malformed line is skipped. Checksums are not checked, as the
// board's own download tools accept any record that parses.

#include "loader/srecord_loader.h"

#include "common/hex_digit.h"
#include "core/h83048f.h"

#include <fstream>
#include <string>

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

void ApplyRecord(const std::string& line, uint8_t* image) {
    if (line.size() < 4 || line[0] != 'S') return;
    size_t addressDigits;
    switch (line[1]) {
    case '1': addressDigits = 4; break;
    case '2': addressDigits = 6; break;
    case '3': addressDigits = 8; break;
    default: return;
    }
    // The byte count covers address, data and checksum.
    int count = int(ReadHex(line, 2, 2)) - int(addressDigits / 2) - 1;
    uint64_t address = ReadHex(line, 4, addressDigits);
    size_t first = 4 + addressDigits;
    for (int i = 0; i < count; ++i) {
        size_t pos = first + 2 * size_t(i);
        // A line that ends early stores only the complete bytes it holds.
        if (pos + 2 > line.size()) break;
        // Bytes addressed beyond the 16-Mbyte image are dropped.
        if (address + uint64_t(i) >= kImageSize) break;
        image[address + uint64_t(i)] = uint8_t(ReadHex(line, pos, 2));
    }
}

} // namespace

bool LoadRomFile(const char* path, uint8_t* image) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    if (!ReadLine(in, line) || line.empty() || line[0] != 'S') return false;
    do {
        ApplyRecord(line, image);
    } while (ReadLine(in, line));
    return true;
}
