#pragma once

// gdb's side of a TCP connection to the stub, for the tests: packets out, acknowledgements and
// replies in, with a deadline on every wait.

#include "gdbstub/gdb_packet.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

namespace gdbtest {

class Client {
  public:
    explicit Client(uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(port);
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0;
    }
    ~Client() { ::close(fd_); }
    bool Connected() const { return connected_; }

    void SendRaw(const std::string& bytes) {
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    // The next byte, or -1 when the connection ended or nothing came within 5 s; `idle` runs
    // while it waits (an event loop that serves the other end).
    int NextByte() {
        for (int waited = 0; buffered_.empty(); waited += 10) {
            if (waited >= 5000) return -1;
            if (idle) idle();
            pollfd fd{fd_, POLLIN, 0};
            if (::poll(&fd, 1, idle ? 10 : 5000) <= 0) {
                if (!idle) return -1;
                continue;
            }
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return -1;
            buffered_.assign(buffer, size_t(n));
        }
        const int c = uint8_t(buffered_[0]);
        buffered_.erase(0, 1);
        return c;
    }
    // A reply packet's payload after the acknowledgement; "-" for a refusal, "<closed>" when the
    // connection ended, "<bad>" for a reply with a wrong checksum.
    std::string Reply() {
        int c;
        while ((c = NextByte()) == '+') {
        }
        if (c == '-') return "-";
        if (c != '$') return "<closed>";
        std::string payload;
        while ((c = NextByte()) != '#' && c >= 0)
            payload.push_back(char(c));
        std::string check;
        for (int i = 0; i < 2 && (c = NextByte()) >= 0; ++i)
            check.push_back(char(c));
        if (EncodePacket(payload) != "$" + payload + "#" + check) return "<bad>";
        return payload;
    }
    std::string Ask(const std::string& payload) {
        SendRaw(EncodePacket(payload));
        return Reply();
    }

    std::function<void()> idle;

  private:
    int fd_ = -1;
    bool connected_ = false;
    std::string buffered_;
};

} // namespace gdbtest
