/*
 * Writes a scenario as YAML with yaml-cpp. The document is a map holding the name, version 1 and a
 * sequence in which each step is a one-key map whose value holds that step's parameters, usually
 * as a flow map. Values equal to the writer's defaults, channel 1 and a one-second timeout, are
 * left out. Serial bytes go as double-quoted text, with half-width katakana codes written through
 * SerialByteText; write-serial falls back to a list of hex bytes when the text form cannot carry
 * them. EmulatedTimeText writes each time in the largest unit that keeps it exact.
 */
#include "scenario/scenario_writer.h"

#include "trace/pins.h"
#include "trace/serial_text.h"

#include <yaml-cpp/yaml.h>

#include <cstdio>

namespace {

// Serial bytes as YAML text: the loader turns the half-width katakana back into their codes.
std::string BytesText(const std::vector<uint8_t>& bytes) {
    std::string text;
    // Only codes 0xA1 to 0xDF are converted; every other byte is copied as a single character.
    for (uint8_t b : bytes)
        text += (b >= 0xA1 && b <= 0xDF) ? SerialByteText(b) : std::string(1, char(b));
    return text;
}

// Bytes that a text cannot carry (other bytes above 127) go as hexadecimal.
bool Printable(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes)
        if (b >= 0x80 && !(b >= 0xA1 && b <= 0xDF)) return false;
    return true;
}

std::string Number(double value) {
    char text[32];
    // %g keeps up to six significant digits, so 3.3 becomes "3.3" and 1 becomes "1".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

void Timeout(YAML::Emitter& out, const Step& step) {
    constexpr uint64_t kDefaultTimeoutNs = 1000000000;
    // A timeout of exactly 1 s (1000000000 ns) is omitted.
    if (step.nanoseconds != kDefaultTimeoutNs)
        out << YAML::Key << "timeout" << YAML::Value << EmulatedTimeText(step.nanoseconds);
}

void Channel(YAML::Emitter& out, const Step& step) {
    // Channel 1 is omitted.
    if (step.channel != 1) out << YAML::Key << "channel" << YAML::Value << step.channel;
}

void WriteStep(YAML::Emitter& out, const Step& step) {
    using YAML::Key;
    using YAML::Value;
    out << YAML::BeginMap;
    switch (step.kind) {
    case StepKind::WaitSerial:
        out << Key << "wait-serial" << Value << YAML::Flow << YAML::BeginMap << Key << "text"
            << Value << YAML::DoubleQuoted << BytesText(step.bytes);
        Channel(out, step);
        Timeout(out, step);
        out << YAML::EndMap;
        break;
    case StepKind::WriteSerial: {
        out << Key << "write-serial" << Value << YAML::Flow << YAML::BeginMap;
        // The text form is used only when the step was given as text and every byte can be
        // carried; otherwise the bytes go as hex.
        if (step.bytesGivenAsText && Printable(step.bytes)) {
            out << Key << "text" << Value << YAML::DoubleQuoted << BytesText(step.bytes);
        } else {
            std::string hex;
            for (uint8_t b : step.bytes)
                hex += (hex.empty() ? "" : " ") + SerialByteHex(b).substr(0, 2);
            out << Key << "bytes" << Value << YAML::DoubleQuoted << hex;
        }
        Channel(out, step);
        out << YAML::EndMap;
        break;
    }
    case StepKind::SetControl: {
        // Poles are numbered from 1, as in DescribeStep.
        const std::string control = step.part == PartKind::TactSwitch ? "pressed"
                                    : step.part == PartKind::Dip
                                        ? "pole" + std::to_string(step.index + 1)
                                        : "volts";
        out << Key << "set-control" << Value << YAML::Flow << YAML::BeginMap << Key << "part-id"
            << Value << step.partId << Key << "control" << Value << control << Key << "value"
            << Value << Number(step.value) << YAML::EndMap;
        break;
    }
    case StepKind::ExpectPin:
    case StepKind::WaitPin:
        out << Key << (step.kind == StepKind::ExpectPin ? "expect-pin" : "wait-pin") << Value
            << YAML::Flow << YAML::BeginMap << Key << "part-id" << Value << step.partId;
        // Only MCU parts need a pin; other parts are identified by their part id alone.
        if (step.part == PartKind::Mcu) out << Key << "pin" << Value << PinText(step.pin);
        out << Key << "value" << Value << int(step.value);
        // Expect steps have no timeout.
        if (step.kind == StepKind::WaitPin) Timeout(out, step);
        out << YAML::EndMap;
        break;
    case StepKind::ExpectLcd:
    case StepKind::WaitLcd:
        out << Key << (step.kind == StepKind::ExpectLcd ? "expect-lcd" : "wait-lcd") << Value
            << YAML::Flow << YAML::BeginMap << Key << "line" << Value << step.lcdLine << Key
            << "text" << Value << YAML::DoubleQuoted << step.text;
        if (step.kind == StepKind::WaitLcd) Timeout(out, step);
        out << YAML::EndMap;
        break;
    case StepKind::ExpectMemory: {
        out << Key << "expect-memory" << Value << YAML::Flow << YAML::BeginMap;
        if (!step.symbol.empty()) {
            out << Key << "symbol" << Value << step.symbol;
        } else {
            char address[16];
            // The address is written in hex with no prefix, so 0xFFFF10 becomes "FFFF10"; a symbol
            // is used instead when one is set.
            std::snprintf(address, sizeof address, "%X", step.address);
            out << Key << "address" << Value << address;
        }
        out << Key << "size" << Value << step.size << Key << "value" << Value << step.expected
            << YAML::EndMap;
        break;
    }
    case StepKind::Delay:
        // A delay's value is the time itself, not a map.
        out << Key << "delay" << Value << EmulatedTimeText(step.nanoseconds);
        break;
    }
    // Closes the step's one-key map.
    out << YAML::EndMap;
}

} // namespace

std::string EmulatedTimeText(uint64_t ns) {
    char text[48];
    // 20000000 ns gives "20ms", 150000 ns gives "150us" and 1234563 ns gives "1234.563us".
    if (ns % 1000000 == 0)
        std::snprintf(text, sizeof text, "%llums", static_cast<unsigned long long>(ns / 1000000));
    else if (ns % 1000 == 0)
        std::snprintf(text, sizeof text, "%lluus", static_cast<unsigned long long>(ns / 1000));
    else
        std::snprintf(text, sizeof text, "%llu.%03lluus",
                      static_cast<unsigned long long>(ns / 1000),
                      static_cast<unsigned long long>(ns % 1000));
    return text;
}

std::string ScenarioYaml(const Scenario& scenario) {
    YAML::Emitter out;
    // Non-ASCII text, such as katakana, is written as UTF-8 characters rather than as escapes.
    out.SetOutputCharset(YAML::EmitNonAscii);
    out << YAML::BeginMap << YAML::Key << "name" << YAML::Value << scenario.name << YAML::Key
        << "version" << YAML::Value << 1 << YAML::Key << "steps" << YAML::Value << YAML::BeginSeq;
    for (const Step& step : scenario.steps)
        WriteStep(out, step);
    out << YAML::EndSeq << YAML::EndMap;
    // Appends a final newline.
    return std::string(out.c_str()) + "\n";
}
