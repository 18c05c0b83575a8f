#include "common/serial_device.h"

#include "common/serial_bit_rate.h"
#include "common/serial_termios.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <linux/major.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// How often a reader looks for a peer on a pseudo-terminal that has none.
constexpr int kPeerPollMs = 100;

// Either side of a Unix 98 pseudo-terminal: the master answers for its slave's number, and a
// slave has a device number of the pseudo-terminal slave driver.
bool IsPseudoTerminalFd(int fd) {
    unsigned int number;
    if (ioctl(fd, TIOCGPTN, &number) == 0) return true;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned int driver = major(st.st_rdev);
    return driver >= UNIX98_PTY_SLAVE_MAJOR &&
           driver < UNIX98_PTY_SLAVE_MAJOR + UNIX98_PTY_MAJOR_COUNT;
}

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

SerialDevice::SerialDevice() {
    stopFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

SerialDevice::~SerialDevice() {
    Close();
    if (stopFd_ >= 0) close(stopFd_);
}

std::string SerialDevice::DevicePath(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    return "/dev/" + name;
}

bool SerialDevice::Open(const std::string& name, const SerialFormat& format) {
    Close();
    if (name == kStandardStreamsName) {
        return OpenStandardStreams();
    } else if (name == kPseudoTerminalName) {
        if (!OpenPseudoTerminal()) return false;
    } else {
        if (name.empty()) return false;
        std::string path = DevicePath(name);
        fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return false;
        // Exclusive use: TIOCEXCL refuses later opens by other processes; the advisory lock
        // also keeps out programs (and root) that honour it.
        if (!isatty(fd_) || ioctl(fd_, TIOCEXCL) != 0 || flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            Close();
            return false;
        }
        path_ = path;
    }
    writeFd_ = fd_;
    if (!ApplyFormat(format)) {
        Close();
        return false;
    }
    return true;
}

bool SerialDevice::OpenStandardStreams() {
    // Copies, so that closing the device leaves the process's own streams open. They stay
    // blocking (their flags are shared with whoever else uses them, the shell included); reads
    // and writes wait in poll() first instead.
    fd_ = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    writeFd_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0 || writeFd_ < 0 || writeFd_ == fd_) {
        Close();
        return false;
    }
    path_ = kStandardStreamsName;
    return true;
}

bool SerialDevice::OpenPseudoTerminal() {
    fd_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return false;
    char name[128];
    if (grantpt(fd_) != 0 || unlockpt(fd_) != 0 || ptsname_r(fd_, name, sizeof name) != 0) {
        Close();
        return false;
    }
    // A master whose slave has never been opened looks connected and buffers what is written
    // for whoever opens the slave later. Opening and closing the slave once puts it into the
    // hung-up state that a peer's leaving leaves it in, so both cases behave alike.
    int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        Close();
        return false;
    }
    close(slave);
    pseudoTerminal_ = true;
    path_ = name;
    return true;
}

bool SerialDevice::Configure(const SerialFormat& format) {
    // Standard streams carry bytes without a line format.
    if (IsStandardStreams()) return true;
    return IsOpen() && ApplyFormat(format);
}

bool SerialDevice::ApplyFormat(const SerialFormat& format) {
    // On a pseudo-terminal master the attributes set here are those of the slave side, which
    // is what the peer sees: raw, so nothing is echoed back or translated.
    termios t{};
    if (tcgetattr(fd_, &t) != 0) return false;
    bool standardRate = SetRawFrameFormat(t, format);
    if (tcsetattr(fd_, TCSANOW, &t) != 0) {
        // A driver keeps data bits or parity that it cannot produce at its own setting (a
        // pseudo-terminal always runs 8 data bits without parity); when that leaves nothing
        // changed, the C library reports EINVAL. Ask again for the rest with the frame bits
        // that the driver holds.
        termios held{};
        if (errno != EINVAL || tcgetattr(fd_, &held) != 0 || !TakeFrameBits(t, held) ||
            tcsetattr(fd_, TCSANOW, &t) != 0)
            return false;
    }
    if (!standardRate && !SetArbitraryBitRate(fd_, format.bitRate)) return false;
    WarnOfRefusedParts(format);
    if (!pseudoTerminal_) {
        // Modem lines off; a driver without them (a USB bridge may lack RTS) is no failure.
        int lines = TIOCM_DTR | TIOCM_RTS;
        ioctl(fd_, TIOCMBIC, &lines);
    }
    Purge();
    return true;
}

void SerialDevice::WarnOfRefusedParts(const SerialFormat& format) {
    // A pseudo-terminal frames no bytes on a line, so no format is lost on it.
    if (IsPseudoTerminalFd(fd_)) return;
    termios held{};
    if (tcgetattr(fd_, &held) != 0) return;
    if (warnedPath_ != path_) {
        warnedPath_ = path_;
        warnedParts_ = 0;
    }
    const uint8_t parts = RefusedFormatParts(held, format) & ~warnedParts_;
    if (parts == 0) return;
    warnedParts_ |= parts;
    std::fprintf(stderr, "%s: warning: %s cannot take %s; it runs %s instead\n",
                 program_invocation_short_name, path_.c_str(),
                 FormatPartsText(format, parts).c_str(),
                 FormatPartsText(FrameFormatOf(held), parts).c_str());
}

void SerialDevice::Close() {
    if (IsStandardStreams()) {
        close(writeFd_);
    } else if (fd_ >= 0) {
        Purge();
    }
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    writeFd_ = -1;
    pseudoTerminal_ = false;
    path_.clear();
}

// Clears both directions of the port. A pseudo-terminal has no transmit queue: what was written
// already waits on the other side, where a flush of our output would discard what the peer has
// not read yet, so only our input is cleared there.
void SerialDevice::Purge() {
    tcflush(fd_, IsPseudoTerminalFd(fd_) ? TCIFLUSH : TCIOFLUSH);
}

bool SerialDevice::PeerConnected() const {
    pollfd p{fd_, POLLOUT, 0};
    return poll(&p, 1, 0) >= 0 && !(p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

SerialDevice::ReadResult SerialDevice::Read(uint8_t* buffer, size_t capacity, size_t& count) {
    count = 0;
    for (;;) {
        if (stopRequested_.load()) return ReadResult::Stopped;
        pollfd fds[2] = {{fd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        // Without an eventfd the flag is checked between short waits instead.
        int r = poll(fds, 2, stopFd_ >= 0 ? -1 : kPeerPollMs);
        if (r < 0) {
            if (errno == EINTR) continue;
            return ReadResult::Error;
        }
        if (fds[1].revents & POLLIN) return ReadResult::Stopped;
        if (IsStandardStreams() && fds[0].revents) {
            // A pipe at its end reports a hang-up, a file or terminal readable: read tells.
            ssize_t n = read(fd_, buffer, capacity);
            if (n > 0) {
                count = size_t(n);
                return ReadResult::Data;
            }
            if (n == 0) return ReadResult::Ended;
            if (errno == EAGAIN || errno == EINTR) continue;
            return ReadResult::Error;
        }
        if (fds[0].revents & POLLIN) {
            ssize_t n = read(fd_, buffer, capacity);
            if (n > 0) {
                count = size_t(n);
                return ReadResult::Data;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (!pseudoTerminal_) return ReadResult::Error;
            // A pseudo-terminal whose peer has just gone: wait for the next one below.
        } else if (!(fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
            continue;
        } else if (!pseudoTerminal_ || (fds[0].revents & POLLNVAL)) {
            return ReadResult::Error;
        }
        // No peer on the pseudo-terminal: the master reports a hang-up until one opens the
        // slave. Sleep on the stop event instead of spinning on that hang-up.
        WaitForStop(kPeerPollMs);
    }
}

void SerialDevice::RequestStop() {
    stopRequested_.store(true);
    if (stopFd_ >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(stopFd_, &one, sizeof one);
    }
}

bool SerialDevice::WaitForStop(int timeoutMs) {
    if (!StopRequested()) {
        pollfd stop{stopFd_, POLLIN, 0};
        poll(&stop, stopFd_ >= 0 ? 1 : 0, timeoutMs);
    }
    return StopRequested();
}

void SerialDevice::ClearStop() {
    stopRequested_.store(false);
    if (stopFd_ >= 0) {
        uint64_t value;
        [[maybe_unused]] ssize_t n = read(stopFd_, &value, sizeof value);
    }
}

bool SerialDevice::Write(const uint8_t* data, size_t count, int timeoutMs) {
    if (!IsOpen()) return false;
    if (pseudoTerminal_ && !PeerConnected()) return false;
    int64_t deadline = NowMs() + timeoutMs;
    while (count > 0) {
        if (IsStandardStreams()) {
            // A blocking stream: write only what poll() says it takes without waiting.
            pollfd p{writeFd_, POLLOUT, 0};
            int r = poll(&p, 1, int(std::max<int64_t>(0, deadline - NowMs())));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0 || (p.revents & (POLLERR | POLLNVAL | POLLHUP))) return false;
            ssize_t n = write(writeFd_, data, count < PIPE_BUF ? count : PIPE_BUF);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            data += n;
            count -= size_t(n);
            continue;
        }
        ssize_t n = write(fd_, data, count);
        if (n > 0) {
            data += n;
            count -= size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return false;
        int64_t remaining = deadline - NowMs();
        if (remaining <= 0) return false;
        pollfd p{fd_, POLLOUT, 0};
        int r = poll(&p, 1, int(remaining));
        if (r == 0) return false;
        if (r < 0 && errno != EINTR) return false;
        if (p.revents & (POLLERR | POLLNVAL)) return false;
        // The peer of a pseudo-terminal left while we waited: the rest goes nowhere.
        if (pseudoTerminal_ && (p.revents & POLLHUP)) return false;
    }
    return true;
}
