#include "console/frame_scanner.h"

void FrameScanner::Append(uint8_t byte) {
    if (buffer_.size() >= kMaxHeld) {
        // Nothing has formed a frame for a long while: keep only the newest half.
        size_t dropped = kMaxHeld / 2;
        buffer_.erase(buffer_.begin(), buffer_.begin() + dropped);
        if (inFrame_ && frameStart_ < dropped) {
            inFrame_ = false;
            frameStart_ = 0;
        } else if (inFrame_) {
            frameStart_ -= dropped;
        }
    }
    if (buffer_.size() == buffer_.capacity()) buffer_.reserve(buffer_.size() + 1 + kGrowthStep);
    buffer_.push_back(byte);
}

void FrameScanner::Receive(const uint8_t* bytes, size_t count, const FrameHandler& onFrame) {
    for (size_t i = 0; i < count; ++i) {
        Append(bytes[i]);
        size_t at = buffer_.size() - 1;
        if (bytes[i] == kStx) {
            inFrame_ = true;
            frameStart_ = at;
        } else if (bytes[i] == kEtx && inFrame_) {
            inFrame_ = false;
            size_t start = frameStart_;
            frameStart_ = 0;
            if (onFrame) onFrame(buffer_.data() + start + 1, at - start - 1);
            buffer_.erase(buffer_.begin(), buffer_.begin() + at + 1);
        }
    }
}

void FrameScanner::Clear() {
    buffer_.clear();
    buffer_.shrink_to_fit();
    inFrame_ = false;
    frameStart_ = 0;
}
