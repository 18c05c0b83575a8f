#include "scenario/scenario_recorder.h"

#include <cmath>

ScenarioRecorder::ScenarioRecorder(double clockMHz, uint64_t now)
    : clockMHz_(clockMHz), last_(now) {}

void ScenarioRecorder::Pass(uint64_t now) {
    if (now <= last_) return;
    // Whole nanoseconds: the replay rounds them back to the same state count.
    const uint64_t ns = uint64_t(std::llround(double(now - last_) * 1000.0 / clockMHz_));
    last_ = now;
    if (ns == 0) return;
    Add(StepKind::Delay).nanoseconds = ns;
}

Step& ScenarioRecorder::Add(StepKind kind) {
    Step step;
    step.kind = kind;
    step.nanoseconds = 1000000000; // the waits' default timeout
    steps_.push_back(step);
    return steps_.back();
}

void ScenarioRecorder::TactSwitch(uint64_t now, int index, bool pressed) {
    Pass(now);
    Step& step = Add(StepKind::SetControl);
    step.part = PartKind::TactSwitch;
    step.partId = "sw" + std::to_string(index + 1);
    step.index = index;
    step.value = pressed ? 1 : 0;
}

void ScenarioRecorder::DipSwitch(uint64_t now, uint8_t before, uint8_t after) {
    Pass(now);
    for (int pole = 0; pole < 8; ++pole) {
        if (((before ^ after) >> pole & 1) == 0) continue;
        Step& step = Add(StepKind::SetControl);
        step.part = PartKind::Dip;
        step.partId = "dip";
        step.index = pole;
        step.value = after >> pole & 1;
    }
}

void ScenarioRecorder::AnalogVoltage(uint64_t now, int channel, double volts) {
    Pass(now);
    Step& step = Add(StepKind::SetControl);
    step.part = PartKind::Analog;
    step.partId = "ain" + std::to_string(channel);
    step.index = channel;
    step.value = volts;
}

void ScenarioRecorder::SerialInput(uint64_t now, int channel, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return;
    Pass(now);
    Step& step = Add(StepKind::WriteSerial);
    step.channel = channel;
    step.bytes = bytes;
}

void ScenarioRecorder::SerialInjected(int channel, const uint8_t* bytes, size_t count,
                                      uint64_t state) {
    SerialInput(state, channel, std::vector<uint8_t>(bytes, bytes + count));
}

void ScenarioRecorder::SerialByte(int channel, bool received, uint8_t byte, uint64_t) {
    if (!received) sent_[channel].push_back(byte);
}

void ScenarioRecorder::AddExpectations(uint64_t now, const std::string (&lcdLines)[2],
                                       const bool (&leds)[2]) {
    Pass(now);
    for (int c = 0; c < 2; ++c) {
        if (sent_[c].empty()) continue;
        Step& step = Add(StepKind::WaitSerial);
        step.channel = c;
        step.bytes = sent_[c];
        sent_[c].clear();
    }
    for (int line = 0; line < 2; ++line) {
        Step& step = Add(StepKind::WaitLcd);
        step.part = PartKind::Lcd;
        step.partId = "lcd";
        step.lcdLine = line + 1;
        step.text = lcdLines[line];
        while (!step.text.empty() && step.text.back() == ' ')
            step.text.pop_back();
    }
    for (int led = 0; led < 2; ++led) {
        Step& step = Add(StepKind::WaitPin);
        step.part = PartKind::Led;
        step.partId = "led" + std::to_string(led + 1);
        step.index = led;
        step.value = leds[led] ? 1 : 0;
    }
}

Scenario ScenarioRecorder::Result(const std::string& name) const {
    Scenario scenario;
    scenario.name = name;
    scenario.steps = steps_;
    return scenario;
}
