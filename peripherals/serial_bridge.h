#pragma once

#include "common/serial_device.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class H83048F;

// How the application wants one SCI channel bridged to a host serial port.
struct SerialBridgeSettings {
    uint8_t enable = 0;      // 1: the channel is bridged
    int8_t channel = 0;      // 0 or 1
    uint8_t virtualPort = 0; // reserved; a record with it set is refused
    char portName[260] = {}; // NUL-terminated: a device name (ttyUSB0), a path, or "pty"
};

// The line configuration in force on a channel's host port; all zero while it is closed.
// Parity: 0 none, 1 odd, 2 even. StopBits: 0 one, 2 two.
struct HostPortConfig {
    uint32_t BaudRate = 0;
    uint8_t ByteSize = 0;
    uint8_t Parity = 0;
    uint8_t StopBits = 0;
    bool operator==(const HostPortConfig&) const = default;
};

// Told each time a channel's host port is opened (its configuration) or closed (all zero).
// `portName` is the settings' name, or for a pseudo-terminal the slave path that a peer opens.
using SerialModeCallback = void (*)(uint8_t channel, const HostPortConfig& config,
                                    const char* portName, void* context);

// The host line that the emulated program asks for with SMR and BRR at the given clock: the
// bit rate the SCI would run at, mapped to the nearest of the rates from 110 to 38400 bit/s
// (a tie goes to the lower), and the frame format of SMR.
HostPortConfig HostPortConfigFor(uint8_t smr, uint8_t brr, double clockMHz);

// Sees every byte of a channel as it passes between the firmware and its peer: `received` for a
// byte the receiver takes in, else a byte the firmware sends (also when no host port takes it).
// Called with the core lock held, on the emulation thread or a reader thread; `state` is the
// line trace's clock. Must not call back into the MPU.
class SerialListener {
  public:
    virtual void SerialByte(int channel, bool received, uint8_t byte, uint64_t state) = 0;
    // Bytes that another peer than the host port handed to the channel's receiver (Inject), on
    // the emulation thread between slices.
    virtual void SerialInjected(int /*channel*/, const uint8_t* /*bytes*/, size_t /*count*/,
                                uint64_t /*state*/) {}

  protected:
    ~SerialListener() = default;
};

// The host side of both SCI channels: per channel the settings, the open host port, a reader
// thread that queues received bytes and hands them to the SCI, and the queue itself.
//
// Threads and locks: everything but the readers runs on the emulation thread. A reader takes
// the core lock only to hand bytes to the SCI, waiting for it together with its stop request,
// so stopping a reader while holding the core lock cannot deadlock. Each queue has its own lock,
// always taken after the core lock, never before it.
class SerialBridge {
  public:
    explicit SerialBridge(H83048F& cpu);
    // Stops both readers and closes the host ports, without notification.
    ~SerialBridge();
    SerialBridge(const SerialBridge&) = delete;
    SerialBridge& operator=(const SerialBridge&) = delete;

    bool Configure(const SerialBridgeSettings& settings);
    // Reopens the host port with the line of SMR and BRR; `read` starts its reader.
    void Reconfigure(int channel, bool read = true);
    // The firmware wrote the channel's BRR: the line is set up.
    void FirmwareSetLine(int channel) {
        channels_[channel].setUpByFirmware = true;
        if (Enabled(channel)) Reconfigure(channel);
    }
    bool Send(int channel, uint8_t byte);
    // Called by the emulation thread with the core lock held, at each timer checkpoint of a
    // slice: hands the SCI the bytes that a reader has queued meanwhile. A reader cannot count
    // on winning the core lock between slices that run back to back (at maximum speed), so
    // the running MPU takes the bytes itself.
    void DeliverPending();
    std::optional<uint8_t> TakeReceived(int channel);
    void SetModeCallback(SerialModeCallback callback, void* context);

    // Bytes for the channel's receiver from another peer than the host port (a serial
    // monitor, a test scenario): they join the same queue as the host port's and reach the
    // firmware at the same pace, beside them. Takes the core lock: call it between slices.
    void Inject(int channel, const uint8_t* bytes, size_t count);
    // One listener per channel (null for none); not owned.
    void SetListener(int channel, SerialListener* listener) {
        channels_[channel].listener = listener;
    }
    // Further listeners beside that one (a scenario recorder beside a monitor); not owned.
    void AddListener(int channel, SerialListener* listener) {
        channels_[channel].others.push_back(listener);
    }
    void RemoveListener(int channel, SerialListener* listener) {
        std::erase(channels_[channel].others, listener);
    }

    bool Enabled(int channel) const { return channels_[channel].settings.enable != 0; }
    const SerialBridgeSettings& Settings(int channel) const { return channels_[channel].settings; }
    const HostPortConfig& Config(int channel) const { return channels_[channel].config; }
    bool IsOpen(int channel) const { return channels_[channel].open; }
    bool ReaderRunning(int channel) const { return channels_[channel].reader.joinable(); }
    // The opened device's path or the pseudo-terminal's slave path; empty when closed.
    const std::string& PortPath(int channel) const { return channels_[channel].device.Path(); }
    size_t QueuedBytes(int channel);

    // A host write that the port does not take within this time is given up; the byte is lost.
    // After that the peer counts as not listening: later bytes that the port cannot take at
    // once are lost at once, until it takes one again, so a peer that never reads costs the
    // emulation this wait once, not for every byte.
    static constexpr int kSendTimeoutMs = 10000;
    // A reader whose port failed tries again after this pause.
    static constexpr int kRetryPauseMs = 1000;

  private:
    struct Channel {
        SerialBridgeSettings settings;
        HostPortConfig config;
        SerialDevice device;
        bool open = false;
        bool peerStalled = false;     // the last byte was not taken within kSendTimeoutMs
        bool setUpByFirmware = false; // BRR was written since the bridge was configured
        SerialListener* listener = nullptr;
        std::vector<SerialListener*> others;
        // Set by the reader when it has queued bytes for the SCI, cleared once they are offered.
        std::atomic<bool> deliveryPending{false};
        std::thread reader;
        std::mutex queueLock;
        std::deque<uint8_t> queue;
    };

    bool OpenHostPort(int channel, const HostPortConfig& config);
    void CloseHostPort(int channel, bool keepDevice = false);
    void StopReader(int channel);
    void StartReader(int channel);
    void ReaderMain(int channel);
    bool DeliverQueued(int channel);
    void Append(int channel, const uint8_t* bytes, size_t count);
    void Report(int channel);
    void Tell(int channel, bool received, uint8_t byte);

    H83048F& cpu_;
    Channel channels_[2];
    SerialModeCallback callback_ = nullptr;
    void* callbackContext_ = nullptr;
};

// Applies one channel's settings: refuses (false) a channel other than 0 or 1 and a record
// with virtualPort set; otherwise stores it and opens the host port (enable set) or stops the
// reader and closes the port (enable clear). True also when the port fails to open.
bool ConfigureSerialBridge(H83048F& cpu, const SerialBridgeSettings& settings);

// Reopens the channel's host port with the line that SMR and BRR now ask for. A pseudo-terminal
// stays the same one. Reports the closed and then the new configuration.
void ReconfigureHostPort(H83048F& cpu, int channel);

// Sends one byte to the channel's host port; false when it is closed or the byte was not taken
// within kSendTimeoutMs.
bool SendHostByte(H83048F& cpu, int channel, uint8_t byte);

// Removes and returns the oldest received byte of the channel, if any.
std::optional<uint8_t> TakeReceivedByte(H83048F& cpu, int channel);

void SetSerialModeCallback(H83048F& cpu, SerialModeCallback callback, void* context);
