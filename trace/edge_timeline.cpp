#include "trace/edge_timeline.h"

EdgeTimeline::EdgeTimeline() {
    for (int& level : levels_)
        level = -1;
}

int EdgeTimeline::SerialIndex(int pin) const {
    const int index = pin - SerialPin(0, false);
    return index >= 0 && index < 4 ? index : -1;
}

void EdgeTimeline::Pass(uint64_t state, int pin, bool level) {
    if (state < last_) state = last_;
    last_ = state;
    if (levels_[pin] == int(level)) return;
    levels_[pin] = level;
    Edge(state, pin, level);
}

void EdgeTimeline::Release(uint64_t upTo) {
    while (!held_.empty() && held_.begin()->first <= upTo) {
        auto it = held_.begin();
        const uint64_t at = it->first;
        const Held h = it->second;
        held_.erase(it);
        const int s = SerialIndex(h.pin);
        Pass(at, h.pin, h.level == kRestore ? portLevel_[s] : h.level != 0);
        if (h.level == kRestore) {
            auto done = frames_.find(at);
            for (; done != frames_.end() && done->first == at; ++done)
                if (SerialPin(done->second.channel, done->second.receive) == h.pin) {
                    const SerialFrame frame = done->second;
                    frames_.erase(done);
                    FrameDone(frame);
                    break;
                }
        }
    }
}

void EdgeTimeline::PinChanged(uint64_t state, int pin, bool level) {
    Release(state);
    if (const int s = SerialIndex(pin); s >= 0) {
        portLevel_[s] = level;
        // The frame on the line owns the pin until it ends.
        if (state < frameEnd_[s]) return;
    }
    Pass(state, pin, level);
}

void EdgeTimeline::FrameOnLine(const SerialFrame& frame) {
    // Nothing is released here: the frame may start in the future, beyond events still to come.
    const int pin = SerialPin(frame.channel, frame.receive);
    const int s = SerialIndex(pin);
    for (int i = 0; i < frame.BitCount(); ++i)
        held_.emplace(frame.start + uint64_t(i) * frame.bitStates, Held{pin, frame.Bit(i)});
    held_.emplace(frame.End(), Held{pin, kRestore});
    frames_.emplace(frame.End(), frame);
    frameEnd_[s] = frame.End();
}

void EdgeTimeline::Advance(uint64_t state) {
    Release(state);
}

void EdgeTimeline::Flush() {
    Release(UINT64_MAX);
}
