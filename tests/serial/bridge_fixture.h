#pragma once

#include "core/h83048f.h"
#include "peripherals/sci.h"
#include "peripherals/serial_bridge.h"
#include "pty_peer.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One notification of the serial-mode callback.
struct ModeReport {
    int channel;
    HostPortConfig config;
    std::string name;
};

// A core reset at 16 MHz whose serial-mode notifications are recorded. Register writes go
// through the bus with the core lock held, as they do inside a run slice.
class BridgeFixture {
  public:
    BridgeFixture() : cpu(std::make_unique<H83048F>(16.0)) {
        cpu->Reset();
        SetSerialModeCallback(*cpu, &BridgeFixture::Record, this);
    }

    static SerialBridgeSettings Settings(int channel, const std::string& port, bool enable = true) {
        SerialBridgeSettings s;
        s.enable = enable;
        s.channel = int8_t(channel);
        std::strncpy(s.portName, port.c_str(), sizeof s.portName - 1);
        return s;
    }

    void WriteRegister(uint8_t low, uint8_t value) {
        std::lock_guard<std::timed_mutex> lock(cpu->CoreLock);
        cpu->Write8(cpu->IoAddress(low), value);
    }
    uint8_t Register(uint8_t low) {
        std::lock_guard<std::timed_mutex> lock(cpu->CoreLock);
        return cpu->IoByte(low);
    }
    // A read of the register as the program makes it, which the serial channels take note of.
    uint8_t ReadByProgram(uint8_t low) {
        std::lock_guard<std::timed_mutex> lock(cpu->CoreLock);
        return cpu->Read8(cpu->IoAddress(low));
    }
    // The run loop's checkpoint after an instruction, where a freed RDR takes the next byte.
    void Checkpoint() {
        std::lock_guard<std::timed_mutex> lock(cpu->CoreLock);
        if (cpu->Modules.sciLandDue) LandReceivedBytes(*cpu);
    }
    bool Pending(uint8_t vector) {
        std::lock_guard<std::timed_mutex> lock(cpu->CoreLock);
        return cpu->Interrupts.IsPending(vector);
    }
    void ClearInterrupts() {
        std::lock_guard<std::timed_mutex> lock(cpu->CoreLock);
        cpu->Interrupts.Clear();
    }

    // Waits, with a generous limit, for something a reader thread does.
    static bool WaitUntil(const std::function<bool()>& condition, int limitMs = 10000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::unique_ptr<H83048F> cpu;
    std::vector<ModeReport> reports;

  private:
    static void Record(uint8_t channel, const HostPortConfig& config, const char* name,
                       void* context) {
        static_cast<BridgeFixture*>(context)->reports.push_back({channel, config, name});
    }
};
