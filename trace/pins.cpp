#include "trace/pins.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int kPorts = 11;
constexpr char kPortChars[kPorts + 1] = "123456789AB";
constexpr int kPort9 = 8;

std::string Upper(std::string s) {
    for (char& c : s)
        c = char(std::toupper(uint8_t(c)));
    return s;
}

// Port index for "P1" .. "PB", -1 otherwise.
int PortIndexOf(const std::string& name) {
    if (name.size() != 2 || name[0] != 'P') return -1;
    for (int i = 0; i < kPorts; ++i)
        if (name[1] == kPortChars[i]) return i;
    return -1;
}

} // namespace

int PinPortIndex(int pin) {
    int port = 0;
    while (pin >= kPortPinCounts[port])
        pin -= kPortPinCounts[port++];
    return port;
}

int PinBit(int pin) {
    return pin - PortFirstPin(PinPortIndex(pin));
}

std::string PinText(int pin) {
    if (pin < 0 || pin >= kPinCount) return {};
    return {'P', kPortChars[PinPortIndex(pin)], char('0' + PinBit(pin))};
}

std::optional<int> PinNumber(const std::string& text) {
    const std::string name = Upper(text);
    if (name.size() != 3) return std::nullopt;
    const int port = PortIndexOf(name.substr(0, 2));
    if (port < 0 || name[2] < '0' || name[2] - '0' >= kPortPinCounts[port]) return std::nullopt;
    return PortFirstPin(port) + (name[2] - '0');
}

int SerialPin(int channel, bool receive) {
    return PortFirstPin(kPort9) + channel + (receive ? 2 : 0);
}

std::vector<int> AllPins() {
    std::vector<int> pins(kPinCount);
    for (int i = 0; i < kPinCount; ++i)
        pins[i] = i;
    return pins;
}

std::optional<std::vector<int>> ParsePinList(const std::string& list, std::string& error) {
    std::vector<int> pins;
    size_t from = 0;
    for (;;) {
        const size_t comma = list.find(',', from);
        const std::string item = list.substr(from, comma - from);
        const std::string name = Upper(item);
        if (name == "ALL") {
            pins = AllPins();
        } else if (const int port = PortIndexOf(name); port >= 0) {
            for (int b = 0; b < kPortPinCounts[port]; ++b)
                pins.push_back(PortFirstPin(port) + b);
        } else if (const std::optional<int> pin = PinNumber(name)) {
            pins.push_back(*pin);
        } else {
            error = item.empty() ? "empty pin name"
                                 : "unknown pin " + item + " (P10..PB7, a port P1..PB, or all)";
            return std::nullopt;
        }
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    std::sort(pins.begin(), pins.end());
    pins.erase(std::unique(pins.begin(), pins.end()), pins.end());
    return pins;
}
