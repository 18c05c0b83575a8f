#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A firmware test as a list of steps on the board: press switches, type on a serial channel,
// wait for text, pins or LCD lines, and check them. Times are emulated time, each relative to
// the previous step.

enum class StepKind {
    WaitSerial,
    WriteSerial,
    SetControl,
    ExpectPin,
    WaitPin,
    ExpectLcd,
    WaitLcd,
    ExpectMemory,
    Delay,
};

// The board's parts that a step drives or looks at.
enum class PartKind {
    None,
    TactSwitch, // sw1..sw4, control "pressed"
    Dip,        // dip, controls "pole1".."pole8" (1 = ON)
    Analog,     // ain0..ain7, control "volts"
    Led,        // led1, led2 (1 = lit)
    Lcd,        // lcd
    Mcu,        // mcu, pins P10..PB7
};

// Where a step stands in its file, for messages (1-based).
struct SourcePlace {
    int line = 0;
    int column = 0;
};

struct Step {
    StepKind kind = StepKind::Delay;
    SourcePlace place;

    // Serial steps: the channel (SCI1 unless asked) and the bytes to send or to wait for.
    int channel = 1;
    std::vector<uint8_t> bytes;
    bool bytesGivenAsText = true; // write-serial { bytes: ... } shows hexadecimal

    // Parts: sw1..sw4 / led1..led2 / ain0..ain7 number from 0; dip pole 0..7.
    PartKind part = PartKind::None;
    std::string partId;
    int index = 0;
    int pin = -1; // mcu: the pin number of trace/pins.h
    double value = 0;

    // LCD: line 1 or 2 and the text, trailing blanks ignored.
    int lcdLine = 1;
    std::string text;

    // Memory: a symbol of the .coff beside the ROM (resolved before running) or an address.
    std::string symbol;
    uint32_t address = 0;
    int size = 1;
    uint32_t expected = 0; // the value as `size` bytes, big-endian in memory

    // Delay; the timeout of a wait.
    uint64_t nanoseconds = 0;
};

struct Scenario {
    std::string file; // as given, for messages
    std::string name;
    std::vector<Step> steps;
};

// "file:line:column" of a step, for messages.
std::string PlaceText(const Scenario& scenario, const Step& step);
