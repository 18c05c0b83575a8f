#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class GdbServer;

// The TCP side of the stub: a listening socket that serves one gdb client at a time (a second
// one is accepted and closed at once), with POSIX sockets and poll.
class GdbSocket {
  public:
    GdbSocket() = default;
    ~GdbSocket();
    GdbSocket(const GdbSocket&) = delete;
    GdbSocket& operator=(const GdbSocket&) = delete;

    // Listens on a numeric IPv4 address and port (0: a free one). False with a one-line reason.
    bool Listen(const std::string& address, uint16_t port, std::string& error);
    uint16_t Port() const { return port_; }
    int ListeningDescriptor() const { return listener_; }
    int ClientDescriptor() const { return client_; }
    bool Connected() const { return client_ >= 0; }

    // Waits up to `timeoutMs` (-1: for ever) for a client. True once one is connected.
    bool Accept(int timeoutMs);
    // Waits up to `timeoutMs` for bytes from the client and appends them to `bytes`; turns away
    // a second client meanwhile. False when the client has gone (the connection is closed then).
    bool Read(int timeoutMs, std::string& bytes);
    // Sends all of `bytes`; false (and the connection closed) when the client has gone.
    bool Send(std::string_view bytes);
    void CloseClient();

  private:
    void TurnAwaySecondClient();
    int listener_ = -1;
    int client_ = -1;
    uint16_t port_ = 0;
};

// Serves the connected client until gdb detaches or kills the target or the connection drops:
// packets are answered between slices, and while gdb has the MPU running `runSlice` is called
// again and again, with the client's bytes (a 0x03 among them) read after each slice.
void ServeGdbClient(GdbServer& server, GdbSocket& socket, const std::function<void()>& runSlice);
