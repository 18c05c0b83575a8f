#pragma once

#include "trace/pins.h"
#include "trace/trace_sink.h"

#include <cstdint>
#include <map>

// Turns the machine's pin and frame events into level changes of single pins in the order of
// time, as a waveform needs them: a frame becomes its bits on the TxD or RxD pin (only the
// changes are passed on), the pin returns to the port's level when the frame ends, and a port
// change on a serial pin during a frame takes effect at the frame's end. A frame may lie in the
// future (it waits for the line), so its bits are held until time reaches them or Flush.
class EdgeTimeline : public TraceSink {
  public:
    EdgeTimeline();
    void PinChanged(uint64_t state, int pin, bool level) override;
    void FrameOnLine(const SerialFrame& frame) override;
    // Time has reached `state`: the held changes up to it are passed on.
    void Advance(uint64_t state);
    // Passes on every held change, also those of frames still on the line.
    void Flush();
    // The last level passed on for a pin; -1 before the first.
    int Level(int pin) const { return levels_[pin]; }

  protected:
    // A level change of one pin, at a state count no earlier than the one before.
    virtual void Edge(uint64_t state, int pin, bool level) = 0;
    // A frame's bits have all been passed on (a decoded row shows its byte).
    virtual void FrameDone(const SerialFrame&) {}
    ~EdgeTimeline() = default;

  private:
    struct Held {
        int pin;
        int level; // 0, 1, or kRestore: the port's level
    };
    static constexpr int kRestore = 2;
    void Release(uint64_t upTo);
    void Pass(uint64_t state, int pin, bool level);
    int SerialIndex(int pin) const;

    std::multimap<uint64_t, Held> held_;
    std::multimap<uint64_t, SerialFrame> frames_; // by end, until they are done
    int levels_[kPinCount] = {};
    // Serial pins P90..P93: the port's level, and the end of the frame on the pin.
    bool portLevel_[4] = {true, true, true, true};
    uint64_t frameEnd_[4] = {};
    uint64_t last_ = 0;
};
