#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The far end of a serial line in tests: a real terminal file descriptor (a pseudo-terminal's
// master or slave side) in raw mode, with reads and writes that give up after a generous limit
// so that a broken build fails instead of hanging.
class PtyPeer {
  public:
    PtyPeer() = default;
    explicit PtyPeer(int fd) : fd_(fd) {}
    ~PtyPeer();
    PtyPeer(PtyPeer&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    PtyPeer& operator=(PtyPeer&& other) noexcept;

    // Opens a terminal path (a pseudo-terminal slave) in raw mode; check IsOpen().
    static PtyPeer OpenPath(const std::string& path);

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    void Close();

    bool WriteAll(const std::vector<uint8_t>& bytes);
    // Reads exactly `count` bytes, or fewer when nothing arrives for `idleLimitMs`.
    std::vector<uint8_t> ReadCount(size_t count, int idleLimitMs = 10000);
    // Whatever arrives within `waitMs` (for checking that nothing comes).
    std::vector<uint8_t> ReadAvailable(int waitMs);

  private:
    int fd_ = -1;
};

// A pseudo-terminal pair made with openpty(): `device` is the slave's path, which the code under
// test opens like a serial device, and `cable` is the master, the other end of the line.
struct PtyPair {
    std::string device;
    PtyPeer cable;
};
PtyPair MakePtyPair();
