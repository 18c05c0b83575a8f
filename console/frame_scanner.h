#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Cuts the byte stream from the board into frames: STX (0x02), a body, ETX (0x03).
//
// Received bytes are held until a complete frame consumes them: a frame discards everything
// up to and including its ETX, so bytes before an STX go with the next frame. A later STX
// restarts the frame; an ETX outside a frame is only kept. The buffer never holds more than
// kMaxHeld bytes: when data never forms a frame the oldest bytes are dropped (an unfinished
// frame whose STX is dropped is abandoned), so a later frame is still recognised.
class FrameScanner {
  public:
    static constexpr uint8_t kStx = 0x02;
    static constexpr uint8_t kEtx = 0x03;
    // The buffer grows by this much beyond the need.
    static constexpr size_t kGrowthStep = 2048;
    // The most bytes held; when full, the older half is dropped.
    static constexpr size_t kMaxHeld = 4096;

    using FrameHandler = std::function<void(const uint8_t* body, size_t length)>;

    // Appends `count` bytes and hands every frame they complete, in order, to `onFrame`.
    void Receive(const uint8_t* bytes, size_t count, const FrameHandler& onFrame);
    // Drops everything held.
    void Clear();

    size_t Held() const { return buffer_.size(); }
    bool InFrame() const { return inFrame_; }
    size_t FrameStart() const { return frameStart_; }

  private:
    void Append(uint8_t byte);

    std::vector<uint8_t> buffer_;
    bool inFrame_ = false;
    size_t frameStart_ = 0;
};
