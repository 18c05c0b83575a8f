#pragma once

#include "trace/trace_sink.h"

#include <cstdint>
#include <vector>

class H83048F;

// The machine's side of the line trace: the ports and serial channels tell it what they do, and
// it hands pin levels and serial frames with their state counts to the attached sink. With no
// sink attached every notification is one test and nothing else.
//
// Time: the trace counts the states handed to the timed modules (Elapse), which is emulated
// time. A register write happens inside an instruction, when run control has not yet counted
// it: the write only marks its port, and run control stamps the marks at the checkpoint right
// after the instruction (a register write always ends the fast path there), with the states of
// the slice not yet handed to the modules. A pin therefore changes at the end of the
// instruction that wrote it. The chip's serial channels report their frames at their own exact
// state counts.
class LineTrace {
  public:
    void Attach(H83048F& cpu, TraceSink* sink);
    void Detach() { sink_ = nullptr; }
    bool Attached() const { return sink_ != nullptr; }
    TraceSink* Sink() const { return sink_; }

    uint64_t Now() const { return clock_; }
    void Elapse(uint32_t states) { clock_ += states; }

    // --- From inside an instruction: stamped at the next checkpoint. ---
    // A write to the register block (DDR, DR, SCR change pin levels).
    void RegisterWritten(uint8_t low) {
        if (sink_) [[unlikely]]
            MarkRegister(low);
    }
    // Every port may have changed (a reset).
    void AllPortsChanged() {
        if (sink_) {
            dirtyPorts_ = 0x7FF;
            pending_ = true;
        }
    }
    // A byte handed to the line at once (the standard behaviour): its frame starts at the
    // stamp, or when the line is free.
    void ByteOnLine(const H83048F& cpu, int channel, bool receive, uint8_t data) {
        if (sink_) [[unlikely]]
            QueueByte(cpu, channel, receive, data);
    }

    // --- At a known time. ---
    // A frame that starts `offset` states after Now() (the chip's channels).
    void FrameStarted(const H83048F& cpu, uint32_t offset, int channel, bool receive, uint8_t data);
    // The board drives the input pins `mask` of a port to `levels` (the switches); undriven
    // inputs are pulled high. Kept while no sink is attached too, so a later recording starts
    // with the switches as they are.
    void DriveInputs(int portIndex, uint8_t mask, uint8_t levels) {
        inputs_[portIndex] = uint8_t((inputs_[portIndex] & ~mask) | (levels & mask));
        if (sink_) {
            dirtyPorts_ |= uint16_t(1u << portIndex);
            pending_ = true;
        }
    }

    bool Pending() const { return pending_; }
    // Hands the marks to the sink at Now() + `lag`.
    void Stamp(const H83048F& cpu, uint32_t lag);

    // A port's pin levels as the board sees them: outputs from DR, inputs as driven, serial pins
    // owned by their channel idle high.
    uint8_t PortLevels(const H83048F& cpu, int portIndex) const;

  private:
    struct QueuedByte {
        uint8_t channel, data, smr, brr;
        bool receive;
    };
    void MarkRegister(uint8_t low);
    void QueueByte(const H83048F& cpu, int channel, bool receive, uint8_t data);
    void Emit(SerialFrame frame);
    void EmitPort(const H83048F& cpu, int portIndex, uint64_t at, bool all);

    TraceSink* sink_ = nullptr;
    uint64_t clock_ = 0;
    bool pending_ = false;
    uint16_t dirtyPorts_ = 0;
    std::vector<QueuedByte> bytes_;
    uint8_t inputs_[11] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t levels_[11] = {};
    // Per channel and direction (TxD 0, RxD 1): when the last frame leaves the line.
    uint64_t lineFree_[2][2] = {};
};
