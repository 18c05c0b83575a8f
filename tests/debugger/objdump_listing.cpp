#include "tests/debugger/objdump_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <sstream>

namespace disasmtest {

namespace {

bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) &&
           !std::isupper(static_cast<unsigned char>(c));
}

// "  1a2:\t79 22 00 0a \tcmp.w\t#0xa,r2": address, byte pairs, then a tab and the text; a long
// instruction continues on lines of bytes only.
bool ParseLine(const std::string& line, uint32_t& address, int& bytes, std::string& text) {
    size_t i = line.find_first_not_of(' ');
    size_t colon = line.find(":\t");
    if (i == std::string::npos || colon == std::string::npos || colon == i) return false;
    for (size_t k = i; k < colon; ++k)
        if (!IsHex(line[k])) return false;
    address = uint32_t(std::stoul(line.substr(i, colon - i), nullptr, 16));
    size_t p = colon + 2;
    bytes = 0;
    while (p + 1 < line.size() && IsHex(line[p]) && IsHex(line[p + 1]) &&
           (p + 2 >= line.size() || line[p + 2] == ' ')) {
        ++bytes;
        p += 3;
    }
    if (bytes == 0) return false;
    size_t tab = line.find('\t', std::min(p, line.size()));
    text = tab == std::string::npos ? "" : line.substr(tab + 1);
    return true;
}

} // namespace

std::string NormaliseSpace(const std::string& text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            space = true;
            continue;
        }
        if (space && !out.empty()) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

std::string ObjdumpOutput(const std::string& arguments) {
    std::string command = std::string(H8300_OBJDUMP) + " -m h8300h -z " + arguments + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return output;
    }
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        output.append(buffer, n);
    return output;
}

std::vector<ObjdumpLine> RunObjdump(const std::string& arguments) {
    std::vector<ObjdumpLine> lines;
    std::istringstream output(ObjdumpOutput(arguments));
    for (std::string line; std::getline(output, line);) {
        uint32_t address;
        int bytes;
        std::string text;
        if (!ParseLine(line, address, bytes, text)) continue;
        if (text.empty() && !lines.empty())
            lines.back().length += bytes;
        else
            lines.push_back({address, bytes, NormaliseSpace(text)});
    }
    return lines;
}

} // namespace disasmtest
