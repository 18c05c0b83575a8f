// The serial device class against real pseudo-terminals.

#include "common/serial_bit_rate.h"
#include "common/serial_device.h"
#include "common/serial_termios.h"
#include "pty_peer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// Reads until `count` bytes have come or the device reports anything but data.
std::vector<uint8_t> ReadFromDevice(SerialDevice& device, size_t count) {
    std::vector<uint8_t> got;
    uint8_t buffer[256];
    while (got.size() < count) {
        size_t n = 0;
        if (device.Read(buffer, sizeof buffer, n) != SerialDevice::ReadResult::Data) break;
        got.insert(got.end(), buffer, buffer + n);
    }
    return got;
}

TEST(SerialDevicePath, NameWithoutSlashIsLookedUpInDev) {
    struct Case {
        const char* name;
        const char* path;
    } cases[] = {
        {"ttyS0", "/dev/ttyS0"},
        {"ttyUSB1", "/dev/ttyUSB1"},
        {"/dev/pts/7", "/dev/pts/7"},
        {"./serial/link", "./serial/link"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SerialDevice::DevicePath(c.name), c.path) << c.name;
}

TEST(SerialDeviceOpen, RefusesWhatIsNoSerialPort) {
    for (const char* name : {"", "ttyDoesNotExist9", "/nonexistent/tty", "/dev/null"}) {
        SerialDevice device;
        EXPECT_FALSE(device.Open(name, {})) << name;
        EXPECT_FALSE(device.IsOpen()) << name;
        EXPECT_EQ(device.Path(), "") << name;
    }
}

TEST(SerialDeviceOpen, HoldsThePortForExclusiveUse) {
    PtyPair pair = MakePtyPair();
    SerialDevice first, second;
    ASSERT_TRUE(first.Open(pair.device, {}));
    EXPECT_EQ(first.Path(), pair.device);
    EXPECT_FALSE(second.Open(pair.device, {}));
    first.Close();
    EXPECT_TRUE(second.Open(pair.device, {}));
}

struct FormatCase {
    SerialFormat format;
    tcflag_t size;
    bool parity, odd, twoStop, standardRate;
};

const FormatCase kFormats[] = {
    {{19200, 8, ParityNone, StopBitsOne}, CS8, false, false, false, true},
    {{9600, 8, ParityOdd, StopBitsTwo}, CS8, true, true, true, true},
    {{2400, 7, ParityEven, StopBitsOne}, CS7, true, false, false, true},
    {{110, 7, ParityNone, StopBitsTwo}, CS7, false, false, true, true},
    {{31250, 8, ParityNone, StopBitsOne}, CS8, false, false, false, false},
    {{38400, 8, ParityEven, StopBitsTwo}, CS8, true, false, true, true},
};

void ExpectRaw(const termios& t) {
    EXPECT_FALSE(t.c_cflag & CRTSCTS);
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_TRUE(t.c_cflag & CREAD);
    EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP));
    EXPECT_FALSE(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN));
    EXPECT_FALSE(t.c_oflag & OPOST);
}

TEST(SerialFrameFormat, SetsRawModeAndTheFormatBits) {
    for (const FormatCase& c : kFormats) {
        termios t{};
        t.c_iflag = IXON | ICRNL;
        t.c_cflag = CRTSCTS | HUPCL | CS6 | PARODD;
        t.c_lflag = ECHO | ICANON | ISIG;
        t.c_oflag = OPOST | ONLCR;
        EXPECT_EQ(SetRawFrameFormat(t, c.format), c.standardRate) << c.format.bitRate;
        EXPECT_EQ(t.c_cflag & CSIZE, c.size) << c.format.bitRate;
        EXPECT_EQ(bool(t.c_cflag & PARENB), c.parity) << c.format.bitRate;
        EXPECT_EQ(bool(t.c_cflag & PARODD), c.odd) << c.format.bitRate;
        EXPECT_EQ(bool(t.c_cflag & CSTOPB), c.twoStop) << c.format.bitRate;
        EXPECT_FALSE(t.c_cflag & HUPCL);
        ExpectRaw(t);
    }
}

// A pseudo-terminal keeps 8 data bits without parity whatever is asked, so only the rate, the
// stop bits and the raw mode are visible on it.
TEST(SerialDeviceOpen, AppliesTheFormatToTheTerminal) {
    for (const FormatCase& c : kFormats) {
        PtyPair pair = MakePtyPair();
        SerialDevice device;
        ASSERT_TRUE(device.Open(pair.device, c.format)) << c.format.bitRate;
        int fd = open(pair.device.c_str(), O_RDONLY | O_NOCTTY); // a second look, same tty
        ASSERT_GE(fd, 0);
        termios t{};
        ASSERT_EQ(tcgetattr(fd, &t), 0);
        EXPECT_EQ(CurrentBitRate(fd), c.format.bitRate);
        EXPECT_EQ(bool(t.c_cflag & CSTOPB), c.twoStop) << c.format.bitRate;
        ExpectRaw(t);
        close(fd);
    }
}

// Every frame format SMR can ask for.
const SerialFormat kFrameFormats[] = {
    {19200, 8, ParityNone, StopBitsOne}, {19200, 8, ParityNone, StopBitsTwo},
    {19200, 8, ParityEven, StopBitsOne}, {19200, 8, ParityEven, StopBitsTwo},
    {19200, 8, ParityOdd, StopBitsOne},  {19200, 8, ParityOdd, StopBitsTwo},
    {19200, 7, ParityNone, StopBitsOne}, {19200, 7, ParityNone, StopBitsTwo},
    {19200, 7, ParityEven, StopBitsOne}, {19200, 7, ParityEven, StopBitsTwo},
    {19200, 7, ParityOdd, StopBitsOne},  {19200, 7, ParityOdd, StopBitsTwo},
};

// A pseudo-terminal keeps 8 data bits without parity, and the C library reports EINVAL when
// asking for 7 bits or parity changes nothing else, as at an unchanged rate. Either side of it,
// the one the device creates and a slave opened by its path, takes every format, each written
// twice, without a warning and without losing the line.
TEST(SerialDevicePseudoTerminal, TakesEveryFrameFormatAtAnUnchangedRate) {
    PtyPair pair = MakePtyPair();
    for (const std::string& name : {std::string("pty"), pair.device}) {
        SerialDevice device;
        ASSERT_TRUE(device.Open(name, {19200, 8, ParityNone, StopBitsOne})) << name;
        const std::string path = device.Path();
        PtyPeer peer = name == "pty" ? PtyPeer::OpenPath(path) : std::move(pair.cable);
        testing::internal::CaptureStderr();
        for (const SerialFormat& f : kFrameFormats)
            for (int twice = 0; twice < 2; ++twice)
                EXPECT_TRUE(device.Configure(f)) << name << " " << int(f.dataBits) << "-"
                                                 << int(f.parity) << "-" << int(f.stopBits);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name;
        EXPECT_EQ(device.Path(), path);
        ASSERT_TRUE(peer.WriteAll(Bytes("in")));
        EXPECT_EQ(ReadFromDevice(device, 2), Bytes("in")) << name;
        ASSERT_TRUE(device.Write(Bytes("out").data(), 3, 3000));
        EXPECT_EQ(peer.ReadCount(3), Bytes("out")) << name;
    }
}

// What a driver did not take shows only in the attributes it leaves: read back from a real
// pseudo-terminal, which drops 7 data bits and parity but keeps the stop bits.
TEST(SerialFrameFormat, NamesThePartsADriverKeptAtItsOwnSetting) {
    struct Case {
        SerialFormat format;
        uint8_t refused;
        const char* asked;
        const char* kept;
    } cases[] = {
        {{9600, 7, ParityEven, StopBitsTwo},
         FormatDataBits | FormatParity,
         "7 data bits, even parity",
         "8 data bits, no parity"},
        {{9600, 8, ParityOdd, StopBitsOne}, FormatParity, "odd parity", "no parity"},
        {{9600, 7, ParityNone, StopBitsOne}, FormatDataBits, "7 data bits", "8 data bits"},
        {{9600, 8, ParityNone, StopBitsTwo}, 0, "", ""},
    };
    PtyPair pair = MakePtyPair();
    for (const Case& c : cases) {
        termios t{};
        ASSERT_EQ(tcgetattr(pair.cable.Fd(), &t), 0);
        SetRawFrameFormat(t, c.format);
        tcsetattr(pair.cable.Fd(), TCSANOW, &t); // EINVAL when only the refused parts changed
        termios held{};
        ASSERT_EQ(tcgetattr(pair.cable.Fd(), &held), 0);
        EXPECT_EQ(RefusedFormatParts(held, c.format), c.refused) << c.asked;
        EXPECT_EQ(FormatPartsText(c.format, c.refused), c.asked);
        EXPECT_EQ(FormatPartsText(FrameFormatOf(held), c.refused), c.kept);
    }
    EXPECT_EQ(FormatPartsText({9600, 5, ParityNone, StopBitsOne}, FormatDataBits | FormatStopBits),
              "5 data bits, 1 stop bit");
}

TEST(SerialDeviceData, BytesTravelBothWaysUnchanged) {
    PtyPair pair = MakePtyPair();
    SerialDevice device;
    ASSERT_TRUE(device.Open(pair.device, {}));
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = uint8_t(i); // CR, LF, XON, XOFF, DEL included
    ASSERT_TRUE(pair.cable.WriteAll(all));
    EXPECT_EQ(ReadFromDevice(device, all.size()), all);
    ASSERT_TRUE(device.Write(all.data(), all.size(), 3000));
    EXPECT_EQ(pair.cable.ReadCount(all.size()), all);
}

// What the firmware sent is on the line: a format change (a BRR write) or closing the port at
// the end of a run must not take back what the peer has not read yet.
TEST(SerialDeviceData, BytesWrittenBeforeAFormatChangeOrClosingReachThePeer) {
    PtyPair pair = MakePtyPair();
    SerialDevice device;
    ASSERT_TRUE(device.Open(pair.device, {}));
    ASSERT_TRUE(device.Write(Bytes("one ").data(), 4, 3000));
    ASSERT_TRUE(device.Configure({19200, 8, ParityNone, StopBitsOne}));
    ASSERT_TRUE(device.Write(Bytes("two\r\n").data(), 5, 3000));
    device.Close();
    EXPECT_EQ(pair.cable.ReadCount(9, 500), Bytes("one two\r\n"));

    SerialDevice own;
    ASSERT_TRUE(own.Open("pty", {}));
    PtyPeer peer = PtyPeer::OpenPath(own.Path());
    ASSERT_TRUE(own.Write(Bytes("one ").data(), 4, 3000));
    ASSERT_TRUE(own.Configure({19200, 8, ParityNone, StopBitsOne}));
    ASSERT_TRUE(own.Write(Bytes("two").data(), 3, 3000));
    EXPECT_EQ(peer.ReadCount(7, 500), Bytes("one two"));
}

TEST(SerialDeviceStop, EndsABlockedReadAndStaysStoppedUntilCleared) {
    PtyPair pair = MakePtyPair();
    SerialDevice device;
    ASSERT_TRUE(device.Open(pair.device, {}));
    auto reader = std::async(std::launch::async, [&] {
        uint8_t b;
        size_t n;
        return device.Read(&b, 1, n);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // let it block in poll()
    auto start = std::chrono::steady_clock::now();
    device.RequestStop();
    ASSERT_EQ(reader.wait_for(std::chrono::milliseconds(3000)), std::future_status::ready);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
    EXPECT_EQ(reader.get(), SerialDevice::ReadResult::Stopped);

    // Still stopped, even with data waiting; after ClearStop the data is read.
    ASSERT_TRUE(pair.cable.WriteAll(Bytes("A")));
    uint8_t b = 0;
    size_t n = 0;
    EXPECT_EQ(device.Read(&b, 1, n), SerialDevice::ReadResult::Stopped);
    device.ClearStop();
    EXPECT_EQ(device.Read(&b, 1, n), SerialDevice::ReadResult::Data);
    EXPECT_EQ(b, 'A');
}

TEST(SerialDevicePseudoTerminal, ReportsTheSlavePathAndCarriesBytes) {
    SerialDevice device;
    ASSERT_TRUE(device.Open("pty", {9600, 8, ParityNone, StopBitsOne}));
    EXPECT_TRUE(device.IsPseudoTerminal());
    EXPECT_EQ(device.Path().rfind("/dev/pts/", 0), 0u) << device.Path();
    PtyPeer peer = PtyPeer::OpenPath(device.Path());
    ASSERT_TRUE(peer.IsOpen());
    ASSERT_TRUE(peer.WriteAll(Bytes("ping\r\n")));
    EXPECT_EQ(ReadFromDevice(device, 6), Bytes("ping\r\n"));
    ASSERT_TRUE(device.Write(Bytes("pong\n").data(), 5, 3000));
    EXPECT_EQ(peer.ReadCount(5), Bytes("pong\n"));
    // Raw on the slave side: nothing the peer sends is echoed back to it.
    EXPECT_TRUE(peer.ReadAvailable(50).empty());
}

TEST(SerialDevicePseudoTerminal, KeepsItsPathWhenReconfiguredAndOutlivesItsPeers) {
    SerialDevice device;
    ASSERT_TRUE(device.Open("pty", {}));
    const std::string path = device.Path();
    {
        PtyPeer peer = PtyPeer::OpenPath(path);
        ASSERT_TRUE(peer.WriteAll(Bytes("ab")));
        EXPECT_EQ(ReadFromDevice(device, 2), Bytes("ab"));
        ASSERT_TRUE(device.Configure({19200, 7, ParityEven, StopBitsTwo}));
        EXPECT_EQ(device.Path(), path);
        ASSERT_TRUE(peer.WriteAll(Bytes("cd")));
        EXPECT_EQ(ReadFromDevice(device, 2), Bytes("cd"));
    }
    // The first peer has gone; a reader waits for the next one, which finds the same line.
    auto reader = std::async(std::launch::async, [&] { return ReadFromDevice(device, 2); });
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    PtyPeer peer = PtyPeer::OpenPath(path);
    ASSERT_TRUE(peer.IsOpen());
    ASSERT_TRUE(peer.WriteAll(Bytes("ef")));
    if (reader.wait_for(std::chrono::seconds(5)) != std::future_status::ready) device.RequestStop();
    EXPECT_EQ(reader.get(), Bytes("ef"));
    ASSERT_TRUE(device.Write(Bytes("ok").data(), 2, 3000));
    EXPECT_EQ(peer.ReadCount(2), Bytes("ok"));
}

TEST(SerialDevicePseudoTerminal, DropsWritesWhileNoPeerIsConnected) {
    SerialDevice device;
    ASSERT_TRUE(device.Open("pty", {}));
    std::vector<uint8_t> lots(100000, 'x');
    EXPECT_FALSE(device.Write(lots.data(), lots.size(), 10000)); // at once, not after 10 s
    PtyPeer peer = PtyPeer::OpenPath(device.Path());
    EXPECT_TRUE(peer.ReadAvailable(50).empty()); // nothing stale waits for the new peer
    ASSERT_TRUE(device.Write(lots.data(), 10, 3000));
    EXPECT_EQ(peer.ReadCount(10).size(), 10u);
}

TEST(SerialDeviceStop, EndsAReaderWaitingForAPeer) {
    SerialDevice device;
    ASSERT_TRUE(device.Open("pty", {}));
    auto reader = std::async(std::launch::async, [&] {
        uint8_t b;
        size_t n;
        return device.Read(&b, 1, n);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    device.RequestStop();
    ASSERT_EQ(reader.wait_for(std::chrono::milliseconds(3000)), std::future_status::ready);
    EXPECT_EQ(reader.get(), SerialDevice::ReadResult::Stopped);
}

} // namespace
