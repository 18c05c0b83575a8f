#pragma once

#include "trace/edge_timeline.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <vector>

// A recording of chosen pins for a logic analyser: the newest `limit` edges and the newest
// frames, with a count of the edges dropped to stay within the limit. Its memory is bounded
// whatever the run's length.
class EdgeRecording final : public EdgeTimeline {
  public:
    struct Change {
        uint64_t state;
        int pin;
        bool level;
    };

    EdgeRecording(std::vector<int> pins, size_t limit);

    const std::deque<Change>& Changes() const { return changes_; }
    const std::deque<SerialFrame>& Frames() const { return frames_; }
    uint64_t Dropped() const { return dropped_; }
    const std::vector<int>& Pins() const { return pins_; }
    // The level of `pin` at `state` from the kept changes; -1 when unknown.
    int LevelAt(int pin, uint64_t state) const;
    // The kept changes as a Value Change Dump; the levels at the first kept change open it.
    void WriteVcd(std::FILE* out, double clockMHz, uint64_t end) const;

  protected:
    void Edge(uint64_t state, int pin, bool level) override;
    void FrameDone(const SerialFrame& frame) override;

  private:
    std::vector<int> pins_;
    bool chosen_[kPinCount] = {};
    size_t limit_;
    std::deque<Change> changes_;
    std::deque<SerialFrame> frames_;
    uint64_t dropped_ = 0;
};
