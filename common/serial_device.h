#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

// Frame format of a serial line. The parity and stop-bit codes are those that the serial-mode
// notification reports: parity 0 none, 1 odd, 2 even; stop bits 0 one, 2 two.
struct SerialFormat {
    uint32_t bitRate = 9600;
    uint8_t dataBits = 8; // 5 to 8
    uint8_t parity = 0;
    uint8_t stopBits = 0;
};

enum : uint8_t { ParityNone = 0, ParityOdd = 1, ParityEven = 2 };
enum : uint8_t { StopBitsOne = 0, StopBitsTwo = 2 };

// One host serial port, or a pseudo-terminal standing in for one. Qt-free.
//
// Threads: one reader thread may sit in Read() while another thread calls Write(), Configure()
// or RequestStop(). Open() and Close() must not run while a Read() is in progress: stop the
// reader (RequestStop(), then join it) first.
class SerialDevice {
  public:
    // The port name that creates a pseudo-terminal instead of opening a device.
    static constexpr const char* kPseudoTerminalName = "pty";
    // The port name that reads the process's standard input and writes its standard output: a
    // line without a format, whose input may end.
    static constexpr const char* kStandardStreamsName = "stdio";

    SerialDevice();
    ~SerialDevice(); // closes the port
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    // The device path a port name stands for: a name containing '/' is a path and is used as it
    // is; any other name is looked up in /dev ("ttyUSB0" -> "/dev/ttyUSB0").
    static std::string DevicePath(const std::string& name);

    // Opens the port for exclusive use (another process cannot open it while we hold it) and
    // configures it: raw mode, the format's bit rate, data bits, parity and stop bits, every
    // flow control and modem line off, both directions flushed. The name "pty" creates a
    // pseudo-terminal instead; Path() then names its slave side, which the peer opens. An open
    // port is closed first. Returns false, leaving the device closed, when the port does not
    // exist, is in use or cannot be configured.
    //
    // Data bits, parity or stop bits that the driver cannot produce are no failure: the port
    // runs with the driver's own setting for them. A pseudo-terminal, which has no line, takes
    // every format so; a real device names what it refused in a warning on stderr, once per
    // port and part.
    bool Open(const std::string& name, const SerialFormat& format);

    // Applies a new format to the open port, as Open() does, and flushes both directions. A
    // pseudo-terminal stays the same one, so a connected peer stays connected. False when the
    // port cannot be configured.
    bool Configure(const SerialFormat& format);

    // Closes the port (a pseudo-terminal disappears). Safe to call when closed.
    void Close();

    bool IsOpen() const { return fd_ >= 0; }
    bool IsPseudoTerminal() const { return pseudoTerminal_; }
    bool IsStandardStreams() const { return writeFd_ >= 0 && writeFd_ != fd_; }
    // The opened device's path, or the pseudo-terminal's slave path; empty when closed.
    const std::string& Path() const { return path_; }

    enum class ReadResult {
        Data,    // at least one byte was read
        Stopped, // RequestStop() was called (before or during the wait)
        Error,   // the port failed; the caller may retry later
        Ended,   // standard input has ended; nothing more will come
    };
    // Waits, without time limit, until bytes arrive or a stop is requested, then reads up to
    // `capacity` bytes into `buffer` and sets `count`. A pseudo-terminal whose peer has not
    // opened it, or has closed it, just waits (checking every 100 ms for a new peer), so a peer
    // may connect, leave and come back.
    ReadResult Read(uint8_t* buffer, size_t capacity, size_t& count);

    // Wakes a Read() in progress and makes every later Read() return Stopped at once, until
    // ClearStop(). Thread-safe; the reader ends within milliseconds.
    void RequestStop();
    void ClearStop();
    bool StopRequested() const { return stopRequested_.load(); }
    // Sleeps until a stop is requested or `timeoutMs` pass; returns StopRequested().
    bool WaitForStop(int timeoutMs);

    // Writes all `count` bytes, waiting up to `timeoutMs` in total for the port to take them.
    // True when all were written. On a pseudo-terminal without a connected peer the bytes are
    // dropped at once (false), as on a line with nothing attached.
    bool Write(const uint8_t* data, size_t count, int timeoutMs);

  private:
    bool ApplyFormat(const SerialFormat& format);
    void WarnOfRefusedParts(const SerialFormat& format);
    bool OpenPseudoTerminal();
    bool PeerConnected() const;
    void Purge();

    bool OpenStandardStreams();

    int fd_ = -1;
    int writeFd_ = -1; // fd_, or a copy of standard output beside standard input's copy
    int stopFd_ = -1;  // eventfd, readable while a stop is requested
    bool pseudoTerminal_ = false;
    std::string path_;
    // The port that the warnings about refused format parts were given for, and those parts.
    std::string warnedPath_;
    uint8_t warnedParts_ = 0;
    std::atomic<bool> stopRequested_{false};
};
