#include "edge_log.h"

void PrintTo(const LoggedEdge& edge, std::ostream* out) {
    *out << PinText(edge.pin) << "=" << edge.level << "@" << edge.state;
}

std::vector<LoggedEdge> EdgeLog::Of(int pin) const {
    std::vector<LoggedEdge> of;
    for (const LoggedEdge& e : edges)
        if (e.pin == pin) of.push_back(e);
    return of;
}

int EdgeLog::LevelAt(int pin, uint64_t state) const {
    int level = -1;
    for (const LoggedEdge& e : edges)
        if (e.pin == pin && e.state <= state) level = e.level;
    return level;
}

std::string EdgeLog::DecodeUart(int pin, uint32_t bitStates, uint64_t from) const {
    std::string text;
    for (const LoggedEdge& e : Of(pin)) {
        // A falling edge in the idle line starts a frame.
        if (e.level || e.state < from) continue;
        uint8_t byte = 0;
        for (int bit = 0; bit < 8; ++bit)
            byte |= uint8_t(LevelAt(pin, e.state + bitStates * (bit + 1) + bitStates / 2) << bit);
        if (LevelAt(pin, e.state + bitStates * 9 + bitStates / 2) != 1) break; // framing error
        text += char(byte);
        from = e.state + bitStates * 10;
    }
    return text;
}
