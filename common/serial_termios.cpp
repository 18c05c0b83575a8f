#include "common/serial_termios.h"

namespace {

speed_t StandardSpeed(uint32_t bitRate) {
    struct Entry {
        uint32_t rate;
        speed_t speed;
    };
    static constexpr Entry kSpeeds[] = {
        {50, B50},       {75, B75},         {110, B110},       {134, B134},     {150, B150},
        {200, B200},     {300, B300},       {600, B600},       {1200, B1200},   {1800, B1800},
        {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200}, {38400, B38400},
        {57600, B57600}, {115200, B115200}, {230400, B230400},
    };
    for (const Entry& e : kSpeeds)
        if (e.rate == bitRate) return e.speed;
    return B0;
}

// The character sizes a terminal knows; anything else is sent as 8 data bits.
struct CharacterSize {
    uint8_t dataBits;
    tcflag_t flag;
};
constexpr CharacterSize kCharacterSizes[] = {{5, CS5}, {6, CS6}, {7, CS7}, {8, CS8}};

tcflag_t CharacterSizeFlag(uint8_t dataBits) {
    for (const CharacterSize& size : kCharacterSizes)
        if (size.dataBits == dataBits) return size.flag;
    return CS8;
}

constexpr tcflag_t kFrameBits = CSIZE | PARENB | PARODD | CSTOPB;

} // namespace

bool SetRawFrameFormat(termios& t, const SerialFormat& format) {
    cfmakeraw(&t);
    t.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY | INPCK);
    t.c_cflag &= ~tcflag_t(kFrameBits | CRTSCTS | HUPCL);
    t.c_cflag |= CLOCAL | CREAD | CharacterSizeFlag(format.dataBits);
    if (format.parity != ParityNone) t.c_cflag |= PARENB;
    if (format.parity == ParityOdd) t.c_cflag |= PARODD;
    if (format.stopBits == StopBitsTwo) t.c_cflag |= CSTOPB;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    speed_t speed = StandardSpeed(format.bitRate);
    cfsetispeed(&t, speed == B0 ? B38400 : speed);
    cfsetospeed(&t, speed == B0 ? B38400 : speed);
    return speed != B0;
}

SerialFormat FrameFormatOf(const termios& t) {
    SerialFormat format;
    for (const CharacterSize& size : kCharacterSizes)
        if ((t.c_cflag & CSIZE) == size.flag) format.dataBits = size.dataBits;
    format.parity = !(t.c_cflag & PARENB)  ? ParityNone
                    : (t.c_cflag & PARODD) ? ParityOdd
                                           : ParityEven;
    format.stopBits = (t.c_cflag & CSTOPB) ? StopBitsTwo : StopBitsOne;
    return format;
}

uint8_t RefusedFormatParts(const termios& held, const SerialFormat& format) {
    const SerialFormat kept = FrameFormatOf(held);
    uint8_t parts = 0;
    if (kept.dataBits != format.dataBits) parts |= FormatDataBits;
    if (kept.parity != format.parity) parts |= FormatParity;
    if (kept.stopBits != format.stopBits) parts |= FormatStopBits;
    return parts;
}

bool TakeFrameBits(termios& t, const termios& held) {
    if ((t.c_cflag & kFrameBits) == (held.c_cflag & kFrameBits)) return false;
    t.c_cflag = (t.c_cflag & ~kFrameBits) | (held.c_cflag & kFrameBits);
    return true;
}

std::string FormatPartsText(const SerialFormat& format, uint8_t parts) {
    static constexpr const char* kParityNames[] = {"no", "odd", "even"};
    std::string text;
    auto add = [&](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    if (parts & FormatDataBits) add(std::to_string(format.dataBits) + " data bits");
    if (parts & FormatParity) add(std::string(kParityNames[format.parity % 3]) + " parity");
    if (parts & FormatStopBits) add(format.stopBits == StopBitsTwo ? "2 stop bits" : "1 stop bit");
    return text;
}
