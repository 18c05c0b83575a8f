#include "trace/edge_recording.h"

#include "trace/vcd_writer.h"

EdgeRecording::EdgeRecording(std::vector<int> pins, size_t limit)
    : pins_(std::move(pins)), limit_(limit < 1 ? 1 : limit) {
    for (int pin : pins_)
        chosen_[pin] = true;
}

void EdgeRecording::Edge(uint64_t state, int pin, bool level) {
    if (!chosen_[pin]) return;
    changes_.push_back({state, pin, level});
    if (changes_.size() > limit_) {
        changes_.pop_front();
        ++dropped_;
    }
}

void EdgeRecording::FrameDone(const SerialFrame& frame) {
    if (!chosen_[SerialPin(frame.channel, frame.receive)]) return;
    frames_.push_back(frame);
    // A frame has at least ten bits and two edges: this many cover the kept edges.
    while (frames_.size() > limit_ / 2 + 1)
        frames_.pop_front();
}

int EdgeRecording::LevelAt(int pin, uint64_t state) const {
    int level = -1;
    for (const Change& c : changes_) {
        if (c.state > state) break;
        if (c.pin == pin) level = c.level;
    }
    return level;
}

void EdgeRecording::WriteVcd(std::FILE* out, double clockMHz, uint64_t end) const {
    VcdFile file(out, clockMHz, pins_);
    for (const Change& c : changes_)
        file.Change(c.state, c.pin, c.level);
    file.End(end);
}
