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

tcflag_t CharacterSize(uint8_t dataBits) {
    switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

} // namespace

bool SetRawFrameFormat(termios& t, const SerialFormat& format) {
    cfmakeraw(&t);
    t.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY | INPCK);
    t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL);
    t.c_cflag |= CLOCAL | CREAD | CharacterSize(format.dataBits);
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
