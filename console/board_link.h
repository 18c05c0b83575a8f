#pragma once

#include "common/serial_device.h"
#include "console/board_protocol.h"
#include "console/frame_scanner.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// Receives the switch states the board reports. PostSwitchState is called on the link's
// reader thread and must only hand the value over (post it) to the owner's own thread.
class BoardLinkOwner {
  public:
    virtual void PostSwitchState(uint16_t param) = 0;

  protected:
    ~BoardLinkOwner() = default;
};

// Lumbrel's serial link to the board: one port at 19200 bit/s, 8N1, no flow control. A
// reader thread collects the incoming bytes, cuts them into frames and reports each answer's
// switch states to the owner. A link is opened by its construction; every new connection
// uses a new link.
class BoardLink {
  public:
    static constexpr uint32_t kBitRate = 19200;
    // The longest a write may take, and the longest Close() waits for the reader.
    static constexpr int kWriteTimeoutMs = 3000;
    // Pause after the reader starts, before the first command goes out.
    static constexpr int kSettleMs = 100;

    BoardLink(const std::string& portName, BoardLinkOwner* owner);
    ~BoardLink();
    BoardLink(const BoardLink&) = delete;
    BoardLink& operator=(const BoardLink&) = delete;

    // Opens and configures the port and starts the reader; closes any earlier port first.
    // Returns whether the link is connected.
    bool Open(const std::string& portName, BoardLinkOwner* owner);
    // Stops the reader, closes the port and drops the received bytes. Safe when closed.
    void Close();
    // Writes one whole frame, waiting at most kWriteTimeoutMs. False when the link is closed
    // or the port did not take every byte in time.
    bool Write(const uint8_t* bytes, size_t count);
    bool Write(const std::string& frame) {
        return Write(reinterpret_cast<const uint8_t*>(frame.data()), frame.size());
    }

    bool IsConnected() const { return connected_; }
    const std::string& PortName() const { return portName_; }

  private:
    void ReadLoop();
    // One received frame body: updates the switch states and posts them to the owner.
    void HandleAnswer(const uint8_t* body, size_t length);
    // Waits up to `ms` or until Close() asks the reader to end; true when asked.
    bool WaitForStop(int ms);

    std::string portName_;
    BoardLinkOwner* owner_ = nullptr;
    bool connected_ = false;
    SerialDevice port_;
    FrameScanner receiveBuffer_; // reader thread only while it runs
    std::thread reader_;
    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stopRequested_ = false;
    SwitchStates switches_; // reader thread only while it runs
};
