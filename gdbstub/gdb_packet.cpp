#include "gdbstub/gdb_packet.h"

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr char kDigits[] = "0123456789abcdef";

} // namespace

void PacketReader::Feed(std::string_view bytes, std::vector<PacketEvent>& events) {
    for (char c : bytes) {
        switch (state_) {
        case State::Idle:
            if (c == '$') {
                state_ = State::Payload;
                payload_.clear();
                overflow_ = false;
                sum_ = 0;
            } else if (c == '\x03') {
                events.push_back({PacketEvent::Interrupt, {}});
            } else if (c == '+') {
                events.push_back({PacketEvent::Ack, {}});
            } else if (c == '-') {
                events.push_back({PacketEvent::Nack, {}});
            }
            break;
        case State::Payload:
            if (c == '#') {
                state_ = State::Check1;
            } else if (c == '$') {
                // A packet that starts anew inside another: the first was cut off.
                events.push_back({PacketEvent::Corrupt, {}});
                payload_.clear();
                overflow_ = false;
                sum_ = 0;
            } else {
                sum_ = uint8_t(sum_ + uint8_t(c));
                if (payload_.size() < kMaxPacketPayload)
                    payload_.push_back(c);
                else
                    overflow_ = true;
            }
            break;
        case State::Check1:
            check_ = uint8_t(HexValue(c) << 4);
            state_ = HexValue(c) < 0 ? State::Idle : State::Check2;
            if (state_ == State::Idle) events.push_back({PacketEvent::Corrupt, {}});
            break;
        case State::Check2: {
            state_ = State::Idle;
            const int low = HexValue(c);
            if (low < 0 || uint8_t(check_ | low) != sum_ || overflow_)
                events.push_back({PacketEvent::Corrupt, {}});
            else
                events.push_back({PacketEvent::Packet, std::move(payload_)});
            payload_.clear();
            break;
        }
        }
    }
}

std::string EncodePacket(std::string_view payload) {
    std::string out = "$";
    uint8_t sum = 0;
    for (char c : payload) {
        if (c == '$' || c == '#' || c == '}' || c == '*') {
            out.push_back('}');
            sum = uint8_t(sum + '}');
            c = char(c ^ 0x20);
        }
        out.push_back(c);
        sum = uint8_t(sum + uint8_t(c));
    }
    out.push_back('#');
    out.push_back(kDigits[sum >> 4]);
    out.push_back(kDigits[sum & 15]);
    return out;
}

bool UnescapeBinary(std::string_view data, std::string& out) {
    out.clear();
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] != '}') {
            out.push_back(data[i]);
            continue;
        }
        if (++i == data.size()) return false;
        out.push_back(char(data[i] ^ 0x20));
    }
    return true;
}

std::string HexBytes(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        out.push_back(kDigits[uint8_t(c) >> 4]);
        out.push_back(kDigits[uint8_t(c) & 15]);
    }
    return out;
}

bool ParseHexBytes(std::string_view hex, std::string& out) {
    out.clear();
    if (hex.size() % 2) return false;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexValue(hex[i]), low = HexValue(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        out.push_back(char(high << 4 | low));
    }
    return true;
}

bool ParseHexNumber(std::string_view text, uint32_t& value) {
    if (text.empty() || text.size() > 8) return false;
    value = 0;
    for (char c : text) {
        const int digit = HexValue(c);
        if (digit < 0) return false;
        value = value << 4 | uint32_t(digit);
    }
    return true;
}
