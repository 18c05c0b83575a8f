// The host side of the serial channels: host ports, reader threads and received-byte queues.

#include "peripherals/serial_bridge.h"

#include "core/h83048f.h"
#include "peripherals/sci.h"

#include <cmath>
#include <cstring>
#include <pthread.h>
#include <time.h>

namespace {

// The rates a bridged channel can run its host port at, in the order they are tried.
constexpr uint32_t kHostRates[] = {110, 150, 300, 600, 1200, 2400, 4800, 9600, 19200, 31250, 38400};

// How often a reader waiting for the core lock looks at its stop request.
constexpr long kLockPollNs = 2'000'000;

// Waits up to kLockPollNs for the core lock. This is try_lock_for on the lock's own pthread
// mutex, through pthread_mutex_timedlock: libstdc++'s try_lock_for uses a clock-selecting
// variant that ThreadSanitizer does not see, which would make every later access look racy.
bool LockSoon(std::timed_mutex& lock) {
    timespec until;
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_nsec += kLockPollNs;
    if (until.tv_nsec >= 1'000'000'000) {
        until.tv_sec += 1;
        until.tv_nsec -= 1'000'000'000;
    }
    return pthread_mutex_timedlock(lock.native_handle(), &until) == 0;
}

SerialFormat FormatOf(const HostPortConfig& config) {
    return {config.BaudRate, config.ByteSize, config.Parity, config.StopBits};
}

std::string NameOf(const SerialBridgeSettings& settings) {
    return std::string(settings.portName, strnlen(settings.portName, sizeof settings.portName));
}

} // namespace

HostPortConfig HostPortConfigFor(uint8_t smr, uint8_t brr, double clockMHz) {
    const int n = smr & 0x03;
    const bool synchronous = smr & 0x80;
    const double k = synchronous ? 8.0 : 64.0;
    const double rate = clockMHz * 1e6 / (brr + 1) / (std::ldexp(1.0, 2 * n - 1) * k);
    const int64_t b = int64_t(rate);

    uint32_t best = kHostRates[0];
    for (uint32_t candidate : kHostRates)
        if (std::llabs(b - int64_t(candidate)) < std::llabs(b - int64_t(best))) best = candidate;

    HostPortConfig config;
    config.BaudRate = best;
    config.ByteSize = synchronous || !(smr & 0x40) ? 8 : 7;
    config.Parity = !(smr & 0x20) ? ParityNone : (smr & 0x10) ? ParityOdd : ParityEven;
    config.StopBits = (smr & 0x08) ? StopBitsTwo : StopBitsOne;
    return config;
}

SerialBridge::SerialBridge(H83048F& cpu) : cpu_(cpu) {}

SerialBridge::~SerialBridge() {
    // The notification's target may already be gone at this point; close quietly.
    callback_ = nullptr;
    for (int c = 0; c < 2; ++c) {
        StopReader(c);
        CloseHostPort(c);
    }
}

void SerialBridge::SetModeCallback(SerialModeCallback callback, void* context) {
    callback_ = callback;
    callbackContext_ = context;
}

bool SerialBridge::Configure(const SerialBridgeSettings& settings) {
    if (settings.channel != 0 && settings.channel != 1) return false;
    if (settings.virtualPort != 0) return false;
    const int c = settings.channel;
    channels_[c].settings = settings;
    if (settings.enable) {
        // Standard input may hold bytes from the very start (a pipe): they are taken once the
        // firmware sets up the line (its BRR write), not delivered into a receiver that the
        // reset and the set-up would clear.
        const bool holdInput =
            NameOf(settings) == SerialDevice::kStandardStreamsName && !channels_[c].setUpByFirmware;
        Reconfigure(c, !holdInput);
    } else {
        // A disabled channel lets go of its port, so other programs may use it again.
        StopReader(c);
        if (channels_[c].open || channels_[c].device.IsOpen()) CloseHostPort(c);
    }
    return true;
}

void SerialBridge::Reconfigure(int c, bool read) {
    StopReader(c);
    const uint8_t base = uint8_t(0xB0 + 8 * c);
    HostPortConfig config =
        HostPortConfigFor(cpu_.IoByte(base), cpu_.IoByte(base + 1), cpu_.ClockMHz);
    if (OpenHostPort(c, config) && read) StartReader(c);
}

bool SerialBridge::OpenHostPort(int c, const HostPortConfig& config) {
    Channel& ch = channels_[c];
    const std::string name = NameOf(ch.settings);
    // A pseudo-terminal survives reconfiguration: its peer stays connected to the same path.
    // The standard streams stay as well, with what they hold.
    const bool keepDevice =
        (ch.device.IsPseudoTerminal() && name == SerialDevice::kPseudoTerminalName) ||
        (ch.device.IsStandardStreams() && name == SerialDevice::kStandardStreamsName);
    CloseHostPort(c, keepDevice);
    const bool ok =
        keepDevice ? ch.device.Configure(FormatOf(config)) : ch.device.Open(name, FormatOf(config));
    if (!ok) {
        CloseHostPort(c);
        return false;
    }
    ch.config = config;
    ch.open = true;
    ch.peerStalled = false;
    Report(c);
    return true;
}

void SerialBridge::CloseHostPort(int c, bool keepDevice) {
    Channel& ch = channels_[c];
    ch.config = HostPortConfig{};
    Report(c);
    if (!keepDevice) ch.device.Close();
    ch.open = false;
}

void SerialBridge::Report(int c) {
    if (!callback_) return;
    const Channel& ch = channels_[c];
    const std::string name = ch.device.IsPseudoTerminal() ? ch.device.Path() : NameOf(ch.settings);
    callback_(uint8_t(c), ch.config, name.c_str(), callbackContext_);
}

void SerialBridge::StopReader(int c) {
    Channel& ch = channels_[c];
    ch.device.RequestStop();
    // Every wait of the reader also watches the stop request, so this ends within milliseconds.
    if (ch.reader.joinable()) ch.reader.join();
    ch.device.ClearStop();
}

void SerialBridge::StartReader(int c) {
    channels_[c].reader = std::thread(&SerialBridge::ReaderMain, this, c);
}

void SerialBridge::ReaderMain(int c) {
    Channel& ch = channels_[c];
    // Bytes queued before a reconfiguration stopped the previous reader may still wait for an
    // RDR that is free.
    if (!DeliverQueued(c)) return;
    uint8_t buffer[4096];
    while (!ch.device.StopRequested()) {
        size_t count = 0;
        switch (ch.device.Read(buffer, sizeof buffer, count)) {
        case SerialDevice::ReadResult::Data:
            Append(c, buffer, count);
            if (!DeliverQueued(c)) return;
            break;
        case SerialDevice::ReadResult::Stopped: return;
        case SerialDevice::ReadResult::Ended: return; // the bytes read wait in the queue
        case SerialDevice::ReadResult::Error:
            // A failing port (a USB adapter pulled out, say): try again now and then.
            ch.device.WaitForStop(kRetryPauseMs);
            break;
        }
    }
}

// Hands the oldest queued byte to the SCI under the core lock, or leaves it to the running
// MPU, which offers it at its next timer checkpoint. False when the reader was asked to stop
// while waiting; the bytes then stay queued.
bool SerialBridge::DeliverQueued(int c) {
    Channel& ch = channels_[c];
    if (QueuedBytes(c) == 0) return true;
    ch.deliveryPending = true;
    while (!LockSoon(cpu_.CoreLock)) {
        if (ch.device.StopRequested()) return false;
        if (!ch.deliveryPending) return true; // a slice took it meanwhile
    }
    ch.deliveryPending = false;
    LoadReceivedByte(cpu_, c);
    // Between slices the trace's clock is current: the byte is on the line now.
    if (cpu_.Trace.Pending()) cpu_.Trace.Stamp(cpu_, 0);
    cpu_.CoreLock.unlock();
    return true;
}

void SerialBridge::DeliverPending() {
    for (int c = 0; c < 2; ++c)
        if (channels_[c].deliveryPending.load(std::memory_order_relaxed) &&
            channels_[c].deliveryPending.exchange(false))
            LoadReceivedByte(cpu_, c);
}

void SerialBridge::Append(int c, const uint8_t* bytes, size_t count) {
    Channel& ch = channels_[c];
    std::lock_guard<std::mutex> lock(ch.queueLock);
    ch.queue.insert(ch.queue.end(), bytes, bytes + count);
}

std::optional<uint8_t> SerialBridge::TakeReceived(int c) {
    Channel& ch = channels_[c];
    uint8_t b;
    {
        std::lock_guard<std::mutex> lock(ch.queueLock);
        if (ch.queue.empty()) return std::nullopt;
        b = ch.queue.front();
        ch.queue.pop_front();
    }
    Tell(c, true, b);
    return b;
}

void SerialBridge::Tell(int c, bool received, uint8_t byte) {
    Channel& ch = channels_[c];
    if (ch.listener) ch.listener->SerialByte(c, received, byte, cpu_.Trace.Now());
    for (SerialListener* listener : ch.others)
        listener->SerialByte(c, received, byte, cpu_.Trace.Now());
}

void SerialBridge::Inject(int c, const uint8_t* bytes, size_t count) {
    if (count == 0) return;
    Append(c, bytes, count);
    std::lock_guard<std::timed_mutex> lock(cpu_.CoreLock);
    const Channel& ch = channels_[c];
    if (ch.listener) ch.listener->SerialInjected(c, bytes, count, cpu_.Trace.Now());
    for (SerialListener* listener : ch.others)
        listener->SerialInjected(c, bytes, count, cpu_.Trace.Now());
    LoadReceivedByte(cpu_, c);
    if (cpu_.Trace.Pending()) cpu_.Trace.Stamp(cpu_, 0);
}

size_t SerialBridge::QueuedBytes(int c) {
    Channel& ch = channels_[c];
    std::lock_guard<std::mutex> lock(ch.queueLock);
    return ch.queue.size();
}

bool SerialBridge::Send(int c, uint8_t byte) {
    Channel& ch = channels_[c];
    Tell(c, false, byte);
    if (!ch.open) return false;
    const bool sent = ch.device.Write(&byte, 1, ch.peerStalled ? 0 : kSendTimeoutMs);
    ch.peerStalled = !sent;
    return sent;
}

bool ConfigureSerialBridge(H83048F& cpu, const SerialBridgeSettings& settings) {
    return cpu.Bridge.Configure(settings);
}

void ReconfigureHostPort(H83048F& cpu, int channel) {
    cpu.Bridge.Reconfigure(channel);
}

bool SendHostByte(H83048F& cpu, int channel, uint8_t byte) {
    return cpu.Bridge.Send(channel, byte);
}

std::optional<uint8_t> TakeReceivedByte(H83048F& cpu, int channel) {
    return cpu.Bridge.TakeReceived(channel);
}

void SetSerialModeCallback(H83048F& cpu, SerialModeCallback callback, void* context) {
    cpu.Bridge.SetModeCallback(callback, context);
}
