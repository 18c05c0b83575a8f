/*
 * Connects a GdbServer to one TCP client through POSIX sockets, with each wait bounded by poll.
 * Listen binds the listener, Accept takes a client, and Read and Send move bytes, closing the
 * client on hangup or failure so that Connected() turns false. ServeGdbClient loops over reading
 * the client's bytes, sending Receive's answers and, while the server reports Running(), running
 * one slice and sending whatever AfterSlice returns.
 */
#include "gdbstub/gdb_socket.h"

#include "gdbstub/gdb_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

GdbSocket::~GdbSocket() {
    CloseClient();
    if (listener_ >= 0) ::close(listener_);
}

bool GdbSocket::Listen(const std::string& address, uint16_t port, std::string& error) {
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1) {
        error = "not a numeric IPv4 address: " + address;
        return false;
    }
    // SOCK_CLOEXEC keeps the descriptor out of processes started by exec.
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) {
        error = std::string("cannot create a socket: ") + std::strerror(errno);
        return false;
    }
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
        ::listen(listener_, 1) != 0) {
        error = "cannot listen on " + address + ":" + std::to_string(port) + ": " +
                std::strerror(errno);
        ::close(listener_);
        listener_ = -1;
        return false;
    }
    socklen_t length = sizeof where;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&where), &length);
    port_ = ntohs(where.sin_port);
    return true;
}

bool GdbSocket::Accept(int timeoutMs) {
    // A client already connected counts as success without polling.
    if (client_ >= 0) return true;
    pollfd fd{listener_, POLLIN, 0};
    // Both a timeout and a poll error give false.
    if (::poll(&fd, 1, timeoutMs) <= 0) return false;
    client_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client_ < 0) return false;
    // Packets are small and answered one by one: no waiting to fill segments.
    const int yes = 1;
    ::setsockopt(client_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    return true;
}

void GdbSocket::TurnAwaySecondClient() {
    const int other = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (other >= 0) ::close(other);
}

bool GdbSocket::Read(int timeoutMs, std::string& bytes) {
    if (client_ < 0) return false;
    pollfd fds[2] = {{client_, POLLIN, 0}, {listener_, POLLIN, 0}};
    // A timeout is not a failure: true, with nothing appended.
    if (::poll(fds, 2, timeoutMs) <= 0) return true;
    // A readable listener while a client is served means a second client, which is accepted and
    // closed at once.
    if (fds[1].revents & POLLIN) TurnAwaySecondClient();
    // POLLHUP and POLLERR also go on to recv, whose 0 or error then closes the connection.
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) return true;
    char buffer[4096];
    const ssize_t n = ::recv(client_, buffer, sizeof buffer, 0);
    if (n <= 0) {
        // An interrupted or empty read keeps the connection for the next call.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
        CloseClient();
        return false;
    }
    bytes.append(buffer, size_t(n));
    return true;
}

bool GdbSocket::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        if (client_ < 0) return false;
        // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE.
        const ssize_t n = ::send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            CloseClient();
            return false;
        }
        // A partial send loops on the remaining bytes.
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

void GdbSocket::CloseClient() {
    if (client_ >= 0) ::close(client_);
    client_ = -1;
}

void ServeGdbClient(GdbServer& server, GdbSocket& socket, const std::function<void()>& runSlice) {
    while (socket.Connected() && !server.Finished()) {
        std::string bytes;
        // Running: a look at the client between slices; stopped: wait for its next packet.
        if (!socket.Read(server.Running() ? 0 : 200, bytes)) break;
        if (!bytes.empty() && !socket.Send(server.Receive(bytes))) break;
        // A packet that stopped or ended the run skips the slice.
        if (!server.Running() || server.Finished()) continue;
        runSlice();
        // A 0x03 from the client reaches Interrupt through Receive on the next read, after this
        // slice.
        if (std::string reply = server.AfterSlice(); !reply.empty() && !socket.Send(reply)) break;
    }
    socket.CloseClient();
}
