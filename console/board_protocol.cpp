#include "console/board_protocol.h"

#include "common/hex_digit.h"

#include <algorithm>

namespace {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string Frame(const char* code, const std::string& argument) {
    std::string frame(1, kStx);
    frame.append(code, 4);
    frame += argument;
    frame += kEtx;
    return frame;
}

void AppendHexByte(std::string& s, uint8_t value) {
    s += kHexDigits[value >> 4];
    s += kHexDigits[value & 0x0F];
}

// The hexadecimal field of `width` characters at `position`, read up to the first character
// that is not a digit or the end of the body.
unsigned ReadHexField(const uint8_t* body, size_t length, size_t position, size_t width) {
    unsigned value = 0;
    for (size_t i = position; i < position + width && i < length; ++i) {
        int digit = HexDigitValue(body[i]);
        if (digit < 0) break;
        value = value * 16 + unsigned(digit);
    }
    return value;
}

} // namespace

std::string FrameNoArgument(const char* code) {
    return Frame(code, "");
}

std::string FrameOneDigit(const char* code, uint8_t value) {
    return Frame(code, std::string(1, kHexDigits[value & 0x0F]));
}

std::string FrameTwoDigits(const char* code, uint8_t value) {
    std::string argument;
    AppendHexByte(argument, value);
    return Frame(code, argument);
}

std::vector<std::string> TextFrames(const uint8_t* bytes, size_t count) {
    std::vector<std::string> frames;
    size_t offset = 0;
    do {
        size_t n = std::min(count - offset, kMaxTextBytesPerFrame);
        std::string argument;
        argument.reserve(2 + 2 * n);
        AppendHexByte(argument, uint8_t(n));
        for (size_t i = 0; i < n; ++i)
            AppendHexByte(argument, bytes[offset + i]);
        frames.push_back(Frame("H009", argument));
        offset += n;
    } while (offset < count);
    return frames;
}

std::optional<uint16_t> ParseAnswer(SwitchStates& states, const uint8_t* body, size_t length) {
    if (length <= 4 || body[0] != 'C') return std::nullopt;
    int number = 0;
    for (size_t i = 1; i <= 3 && body[i] >= '0' && body[i] <= '9'; ++i)
        number = number * 10 + (body[i] - '0');
    switch (number) {
    case 21: states.tact = uint8_t(ReadHexField(body, length, 4, 1) & 0x0F); break;
    case 22: states.dip = uint8_t(ReadHexField(body, length, 4, 2)); break;
    case 23:
        states.tact = uint8_t(ReadHexField(body, length, 4, 1) & 0x0F);
        states.dip = uint8_t(ReadHexField(body, length, 5, 2));
        break;
    default: return std::nullopt;
    }
    return SwitchStateParam(states);
}
