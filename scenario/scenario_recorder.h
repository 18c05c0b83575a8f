#pragma once

#include "peripherals/serial_bridge.h"
#include "scenario/scenario.h"

#include <cstdint>
#include <string>
#include <vector>

// Turns a session at the board into a scenario: each switch press, DIP change, voltage and
// serial input becomes a step, after a delay step for the emulated time since the step before;
// AddExpectations adds what the board shows now (the serial output since the last
// expectations, the LCD lines, the LEDs) as wait steps, which the replay meets at once when it
// runs as the session did. Times are the line trace's state counts (H83048F::Trace.Now()).
//
// As a SerialListener (SerialBridge::AddListener) it takes the bytes the firmware sends and the
// bytes typed for its receiver.
class ScenarioRecorder final : public SerialListener {
  public:
    ScenarioRecorder(double clockMHz, uint64_t now);

    void TactSwitch(uint64_t now, int index, bool pressed);
    // One step per pole that changed.
    void DipSwitch(uint64_t now, uint8_t before, uint8_t after);
    void AnalogVoltage(uint64_t now, int channel, double volts);
    void SerialInput(uint64_t now, int channel, const std::vector<uint8_t>& bytes);
    void AddExpectations(uint64_t now, const std::string (&lcdLines)[2], const bool (&leds)[2]);

    void SerialByte(int channel, bool received, uint8_t byte, uint64_t state) override;
    // Bytes typed into a serial monitor become write-serial steps.
    void SerialInjected(int channel, const uint8_t* bytes, size_t count, uint64_t state) override;

    const std::vector<Step>& Steps() const { return steps_; }
    Scenario Result(const std::string& name) const;

  private:
    void Pass(uint64_t now);
    Step& Add(StepKind kind);

    double clockMHz_;
    uint64_t last_;
    std::vector<Step> steps_;
    std::vector<uint8_t> sent_[2]; // since the last expectations
};
