#include "trace/serial_text.h"

#include <cstdio>
#include <sstream>

std::string SerialByteText(uint8_t b) {
    if (b >= 0x20 && b < 0x7F) return std::string(1, char(b));
    if (b == '\n') return "\n";
    if (b == '\r') return "";
    if (b >= 0xA1 && b <= 0xDF) {
        // U+FF61 .. U+FF9F in three UTF-8 bytes.
        const unsigned code = 0xFF61 + (b - 0xA1);
        return {char(0xE0 | (code >> 12)), char(0x80 | ((code >> 6) & 0x3F)),
                char(0x80 | (code & 0x3F))};
    }
    char escape[6];
    std::snprintf(escape, sizeof escape, "<%02X>", b);
    return escape;
}

std::string SerialByteHex(uint8_t b) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X ", b);
    return hex;
}

std::vector<uint8_t> SerialTextBytes(const std::string& utf8, LineEnding ending) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const uint8_t c = uint8_t(utf8[i]);
        // Half-width katakana typed as Unicode go out as their JIS X 0201 bytes.
        if (c == 0xEF && i + 2 < utf8.size()) {
            const unsigned code = (c & 0x0F) << 12 | (uint8_t(utf8[i + 1]) & 0x3F) << 6 |
                                  (uint8_t(utf8[i + 2]) & 0x3F);
            if (code >= 0xFF61 && code <= 0xFF9F) {
                bytes.push_back(uint8_t(0xA1 + code - 0xFF61));
                i += 2;
                continue;
            }
        }
        bytes.push_back(c);
    }
    if (ending == LineEnding::Cr || ending == LineEnding::CrLf) bytes.push_back('\r');
    if (ending == LineEnding::Lf || ending == LineEnding::CrLf) bytes.push_back('\n');
    return bytes;
}

std::optional<std::vector<uint8_t>> ParseSerialHex(const std::string& text, std::string& error) {
    std::vector<uint8_t> bytes;
    std::istringstream items(text);
    std::string item;
    while (items >> item) {
        unsigned value = 0;
        bool ok = item.size() <= 2;
        for (char ch : item) {
            const int digit = (ch >= '0' && ch <= '9')   ? ch - '0'
                              : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                              : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                                         : -1;
            if (digit < 0) ok = false;
            value = value * 16 + unsigned(digit < 0 ? 0 : digit);
        }
        if (!ok) {
            error = "not a hexadecimal byte: " + item;
            return std::nullopt;
        }
        bytes.push_back(uint8_t(value));
    }
    if (bytes.empty()) {
        error = "no bytes";
        return std::nullopt;
    }
    return bytes;
}
