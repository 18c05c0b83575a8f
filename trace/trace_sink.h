#pragma once

#include <cstdint>

// What the board's lines do over emulated time, as the machine reports it: pin levels and the
// serial frames on the SCI pins, each with its state count (phi states since the MPU was made,
// idle and skipped time included). A sink receives the events in the order of their times,
// except that a frame may start later than events reported after it (a frame waits for the
// line while the one before is still on it).

// One asynchronous serial frame on a TxD or RxD pin: start bit (0), data bits LSB first,
// optional parity, one or two stop bits (1), each `bitStates` long.
struct SerialFrame {
    uint64_t start = 0;
    uint32_t bitStates = 0;
    uint8_t channel = 0;  // SCI0 or SCI1
    bool receive = false; // on RxD (the byte the firmware receives), else TxD
    uint8_t data = 0;
    uint8_t dataBits = 8; // 7 or 8
    uint8_t parity = 0;   // 0 none, 1 odd, 2 even
    uint8_t stopBits = 1; // 1 or 2

    int BitCount() const { return 1 + dataBits + (parity ? 1 : 0) + stopBits; }
    uint64_t End() const { return start + uint64_t(bitStates) * BitCount(); }
    // The level of bit `i` of the frame, 0 being the start bit.
    bool Bit(int i) const;
};

// The frame that SMR and BRR give a byte starting at `start`.
SerialFrame FrameFor(uint8_t smr, uint8_t brr, uint64_t start, int channel, bool receive,
                     uint8_t data);

class TraceSink {
  public:
    // A pin's level (pin numbers as in pins.h). Serial pins report the port's view of them;
    // frames on them come through FrameOnLine.
    virtual void PinChanged(uint64_t state, int pin, bool level) = 0;
    virtual void FrameOnLine(const SerialFrame& frame) = 0;

  protected:
    ~TraceSink() = default;
};
