#pragma once

#include "trace/edge_timeline.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// The edges of a trace kept in a list, with what the tests ask of them.
struct LoggedEdge {
    uint64_t state;
    int pin;
    bool level;
    bool operator==(const LoggedEdge&) const = default;
};
void PrintTo(const LoggedEdge& edge, std::ostream* out);

class EdgeLog final : public EdgeTimeline {
  public:
    std::vector<LoggedEdge> edges;
    std::vector<SerialFrame> frames; // completed, in order

    std::vector<LoggedEdge> Of(int pin) const;
    // The level of `pin` at `state` (the last change at or before it); -1 before any.
    int LevelAt(int pin, uint64_t state) const;
    // Decodes the asynchronous frames on `pin` from `from` on as a UART would, sampling each
    // bit in its middle: 8N1 at `bitStates` per bit.
    std::string DecodeUart(int pin, uint32_t bitStates, uint64_t from = 0) const;

  protected:
    void Edge(uint64_t state, int pin, bool level) override {
        edges.push_back({state, pin, level});
    }
    void FrameDone(const SerialFrame& frame) override { frames.push_back(frame); }
};
