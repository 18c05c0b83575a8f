#include "console/board_link.h"

#include <chrono>

namespace {

// After a port error the reader retries after this pause instead of spinning on the error.
constexpr int kErrorRetryMs = 50;

} // namespace

BoardLink::BoardLink(const std::string& portName, BoardLinkOwner* owner) {
    Open(portName, owner);
}

BoardLink::~BoardLink() {
    Close();
}

bool BoardLink::Open(const std::string& portName, BoardLinkOwner* owner) {
    if (connected_ || port_.IsOpen()) Close();
    portName_ = portName;
    owner_ = owner;
    SerialFormat format;
    format.bitRate = kBitRate;
    format.dataBits = 8;
    format.parity = ParityNone;
    format.stopBits = StopBitsOne;
    // Always a device: the special name that makes the serial device create a pseudo-terminal
    // is Corvane's, and stands here for /dev/pty like any other name.
    if (!port_.Open(SerialDevice::DevicePath(portName), format)) return false;
    port_.ClearStop();
    stopRequested_ = false;
    reader_ = std::thread(&BoardLink::ReadLoop, this);
    connected_ = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
    return connected_;
}

void BoardLink::Close() {
    if (reader_.joinable()) {
        {
            std::lock_guard lock(stopMutex_);
            stopRequested_ = true;
        }
        stopSignal_.notify_all();
        port_.RequestStop();
        // The reader waits only on the port and the stop request, so it ends at once.
        reader_.join();
    }
    port_.Close();
    connected_ = false;
    receiveBuffer_.Clear();
}

bool BoardLink::Write(const uint8_t* bytes, size_t count) {
    if (!port_.IsOpen()) return false;
    return port_.Write(bytes, count, kWriteTimeoutMs);
}

bool BoardLink::WaitForStop(int ms) {
    std::unique_lock lock(stopMutex_);
    return stopSignal_.wait_for(lock, std::chrono::milliseconds(ms),
                                [this] { return stopRequested_; });
}

void BoardLink::ReadLoop() {
    uint8_t chunk[256];
    auto onFrame = [this](const uint8_t* body, size_t length) { HandleAnswer(body, length); };
    for (;;) {
        size_t count = 0;
        switch (port_.Read(chunk, sizeof chunk, count)) {
        case SerialDevice::ReadResult::Data: receiveBuffer_.Receive(chunk, count, onFrame); break;
        case SerialDevice::ReadResult::Stopped: return;
        case SerialDevice::ReadResult::Ended: return; // standard input only, never a board's port
        case SerialDevice::ReadResult::Error:
            // A failed port (a device unplugged, a terminal hung up) keeps failing: retry,
            // but without spinning.
            if (WaitForStop(kErrorRetryMs)) return;
            break;
        }
    }
}

void BoardLink::HandleAnswer(const uint8_t* body, size_t length) {
    if (auto param = ParseAnswer(switches_, body, length); param && owner_)
        owner_->PostSwitchState(*param);
}
