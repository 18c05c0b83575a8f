#pragma once

#include <cstdint>

// Pending interrupt vectors, each held once, served in the order first requested. The I and UI
// bits and the priority registers play no part: the order of the requests is the priority.
class InterruptQueue {
  public:
    static constexpr uint8_t kNone = 255;
    static constexpr int kVectors = 128;

    InterruptQueue() { Clear(); }

    void Clear() {
        for (int v = 0; v < kVectors; ++v) {
            pending_[v] = false;
            next_[v] = kNone;
        }
        head_ = tail_ = kNone;
    }

    // Queues a vector; false only for a vector above 127.
    bool Request(uint8_t vector) {
        if (vector >= kVectors) return false;
        if (pending_[vector]) return true;
        pending_[vector] = true;
        if (head_ == kNone) {
            head_ = tail_ = vector;
        } else {
            next_[tail_] = vector;
            tail_ = vector;
        }
        return true;
    }

    bool Empty() const { return head_ == kNone; }
    bool IsPending(uint8_t vector) const { return vector < kVectors && pending_[vector]; }
    uint8_t Head() const { return head_; }

    // Removes the head vector; the queue must not be empty.
    void PopHead() {
        uint8_t v = head_;
        head_ = next_[v];
        next_[v] = kNone;
        if (tail_ == v) tail_ = kNone;
        pending_[v] = false;
    }

  private:
    bool pending_[kVectors];
    uint8_t next_[kVectors];
    uint8_t head_, tail_;
};
