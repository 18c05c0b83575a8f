#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The MPU's port pins by the names of the hardware manual, P10 to PB7, numbered in that order.
// Port 5 has four pins, port 6 seven, port 8 five and port 9 six; the others eight.
inline constexpr int kPinCount = 78;

// The pin count of each port index (0 for port 1 ... 10 for port B), and its first pin number.
// Inline: the line trace asks them at every port change.
inline constexpr int kPortPinCounts[11] = {8, 8, 8, 8, 4, 7, 8, 5, 6, 8, 8};
constexpr int PortPinCount(int portIndex) {
    return kPortPinCounts[portIndex];
}
constexpr int PortFirstPin(int portIndex) {
    int first = 0;
    for (int i = 0; i < portIndex; ++i)
        first += kPortPinCounts[i];
    return first;
}
// "P91" for the pin number; empty for a number out of range.
std::string PinText(int pin);
std::optional<int> PinNumber(const std::string& name);
int PinPortIndex(int pin);
int PinBit(int pin);

// The serial pins: P90 TxD0, P91 TxD1, P92 RxD0, P93 RxD1.
int SerialPin(int channel, bool receive);

// A list like "P91,P5,PA0": pin names and port names (P1 .. PB, every pin of the port), or
// "all". Sorted, each pin once. Nothing and a reason for an unknown name or an empty list.
std::optional<std::vector<int>> ParsePinList(const std::string& list, std::string& error);
std::vector<int> AllPins();
