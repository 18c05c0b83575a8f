#pragma once

#include <cstdint>

class H83048F;

// Status flags that the hardware raises and the program clears by writing 0 (the serial
// channels' SSR, the timers' TSR). On the chip a 0 clears a flag only when the program has read
// it as 1 since it last rose; this remembers which flags it has.
struct ReadToClearFlags {
    uint8_t seen = 0; // flags read as 1 since each last rose

    // The program read the register, holding `value`.
    void Read(uint8_t value) { seen |= value; }
    // The hardware raises `flags` in `reg`: a flag that rises must be read as 1 again.
    void Raise(uint8_t& reg, uint8_t flags) {
        seen &= uint8_t(~(flags & ~reg));
        reg |= flags;
    }
    // The register after the program writes `value`: each `clearable` flag it has seen set
    // clears where `value` has a 0; everything else stays.
    uint8_t Written(uint8_t reg, uint8_t value, uint8_t clearable) {
        const uint8_t result = uint8_t(reg & (value | ~(clearable & seen)));
        seen &= result;
        return result;
    }
    // Flags cleared otherwise: they must be seen again after they next rise.
    void Forget(uint8_t flags) { seen &= uint8_t(~flags); }
};

// Derived state of one integrated-timer-unit channel, kept beside its registers.
struct ItuChannelState {
    uint32_t count = 0;    // phi states since the counter was last cleared or set
    uint32_t prescale = 0; // phi states per count; 0 until derived
    bool counting = false; // an internal clock is selected
    uint32_t compareA = 0xFFFFFFFF;
    uint32_t compareB = 0xFFFFFFFF;
    bool clearOnA = false, clearOnB = false;
    bool irqA = false, irqB = false, irqOverflow = false;
    bool armedA = true, armedB = true;
    // The chip's behaviour: which TSR flags a 0 written clears.
    ReadToClearFlags status;

    // A reset clears everything, the compare-match arming included: as on the chip, the
    // restarted program sees its first compare match without waiting for a counter clearing.
    void ClearDerived() { *this = ItuChannelState{}; }
};

struct WatchdogState {
    uint32_t accumulator = 0; // phi states since the counter was last set
    uint32_t divider = 0;     // phi states per count; 0 until TCSR is written
};

// The chip's serial channel at the level of frames: the byte being shifted out of TSR and the
// byte being shifted in, each with the states left until its frame is complete (0: idle).
struct SciFrameState {
    uint32_t transmitLeft = 0;
    uint32_t receiveLeft = 0;
    uint8_t transmitting = 0;
    uint8_t receiving = 0;
    bool receiveIgnored = false; // the frame began while an error flag stopped the receiver
};

// What the program has read of a serial channel's registers. On the chip a status flag is
// cleared by writing 0 only after the program has read it as 1; the specified receiver also
// lands the next byte only once the program can have taken the one in RDR.
struct SciReadState {
    ReadToClearFlags status;  // SSR flags read as 1 since each last rose
    bool statusRead = false;  // SSR has been read since the reset
    bool dataRead = true;     // RDR has been read since the last byte landed in it
    uint8_t holdAdvances = 0; // timer advances until a byte lands although RDR was not read
};

// The A/D conversion in progress.
struct AdcState {
    bool converting = false;
    uint8_t channel = 0;     // AN0 to AN7
    uint32_t statesLeft = 0; // until its conversion ends
};

// Notification of a port data write that changes an output bit.
using PortCallbackFunction = void (*)(uint8_t value, uint8_t changed, uint8_t ddr, void* context);
struct PortCallback {
    PortCallbackFunction function = nullptr;
    void* context = nullptr;
};

inline constexpr int kPortCount = 11;
inline constexpr int kItuChannels = 5;

struct ModuleState {
    ItuChannelState itu[kItuChannels];
    WatchdogState watchdog;
    AdcState adc;
    PortCallback portCallbacks[kPortCount];
    bool tdrWritten[2] = {false, false}; // per serial channel: TDR holds a byte not yet sent
    SciFrameState sciFrames[2];
    SciReadState sciReads[2];
    // A serial channel's RDR may have become free for the next waiting byte: the checkpoint
    // after the current instruction lands it.
    bool sciLandDue = false;
};
