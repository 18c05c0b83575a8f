/*
 * Opens a pseudo-terminal pair, switches the slave side to raw mode, closes the test's own slave
 * descriptor and keeps the master descriptor plus the slave's path for the program under test to
 * open. Write loops until every byte has been taken, WriteSplit sends one byte per Write with a 2
 * ms pause, and Read polls the master under a single 5-second deadline set once per call.
 */
#include "tests/console/pty_peer.h"

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <thread>
#include <unistd.h>

PtyPeer::PtyPeer() {
    int slave = -1;
    char name[128];
    if (openpty(&master_, &slave, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    // Raw from the start: nothing echoed or translated before the program configures it.
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    // From here only the master is open, so Read waits in 10 ms steps until the program opens the
    // path.
    close(slave);
    path_ = name;
}

PtyPeer::~PtyPeer() {
    if (master_ >= 0) close(master_);
}

void PtyPeer::Write(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n <= 0) throw std::runtime_error("pty write failed");
        done += size_t(n);
    }
}

void PtyPeer::WriteSplit(const std::string& bytes) {
    for (char c : bytes) {
        Write(std::string(1, c));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string PtyPeer::Read(size_t count) {
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (got.size() < count) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) break;
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, int(left)) <= 0) break;
        if (!(p.revents & POLLIN)) {
            // No slave open yet (or any more): wait for one.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        char buffer[512];
        // The read is capped at the bytes still wanted, so Read never returns more than count; for
        // example, a count of 600 reads at most 512 bytes and then 88.
        ssize_t n = read(master_, buffer, std::min(sizeof buffer, count - got.size()));
        if (n > 0) got.append(buffer, size_t(n));
    }
    return got;
}
