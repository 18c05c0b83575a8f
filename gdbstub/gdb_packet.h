#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Framing of gdb's remote serial protocol: "$payload#cc" with a two-digit checksum (the sum of
// the payload's bytes modulo 256), acknowledged by '+' or refused by '-'; a lone 0x03 byte asks a
// running target to stop.

// The longest payload this stub takes or sends; announced to gdb as PacketSize.
inline constexpr size_t kMaxPacketPayload = 4096;

// What the bytes from the client amount to, in order.
struct PacketEvent {
    enum Kind {
        Packet,    // a whole packet with a good checksum: `payload` as sent (escapes untouched)
        Corrupt,   // a packet with a bad checksum or longer than kMaxPacketPayload: answer '-'
        Interrupt, // 0x03 outside a packet
        Ack,       // '+'
        Nack,      // '-': resend the last reply
    } kind;
    std::string payload;
};

// Splits the byte stream from the client into events. Bytes between packets other than the
// ones above are ignored, as line noise.
class PacketReader {
  public:
    void Feed(std::string_view bytes, std::vector<PacketEvent>& events);

  private:
    enum class State { Idle, Payload, Check1, Check2 } state_ = State::Idle;
    std::string payload_;
    bool overflow_ = false;
    uint8_t sum_ = 0;
    uint8_t check_ = 0;
};

// "$payload#cc", with '$', '#', '}' and '*' in the payload escaped.
std::string EncodePacket(std::string_view payload);

// Binary data of an X packet with its escapes ('}' then the byte XOR 0x20) undone. False for a
// trailing lone '}'.
bool UnescapeBinary(std::string_view data, std::string& out);

// Hexadecimal helpers of the protocol (either case accepted).
std::string HexBytes(std::string_view bytes);
bool ParseHexBytes(std::string_view hex, std::string& out);
// A hexadecimal number of at most 8 digits, the whole text; false otherwise.
bool ParseHexNumber(std::string_view text, uint32_t& value);
