#include "scenario/scenario_loader.h"

#include "debugger/symbol_table.h"
#include "trace/pins.h"
#include "trace/serial_text.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

std::string PlaceText(const Scenario& scenario, const Step& step) {
    return scenario.file + ":" + std::to_string(step.place.line) + ":" +
           std::to_string(step.place.column);
}

namespace {

// A refusal at a place of the file; caught once, at the top of the loader.
struct Refusal {
    YAML::Mark mark;
    std::string reason;
};

[[noreturn]] void Refuse(const YAML::Node& node, const std::string& reason) {
    throw Refusal{node.Mark(), reason};
}

const char* const kStepNames[] = {"wait-serial", "write-serial",  "set-control",
                                  "expect-pin",  "wait-pin",      "expect-lcd",
                                  "wait-lcd",    "expect-memory", "delay"};

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string Scalar(const YAML::Node& node, const std::string& what) {
    if (!node.IsScalar()) Refuse(node, what + " must be a single value");
    return node.Scalar();
}

// A whole number from min to max, decimal or hexadecimal with 0x.
int64_t Integer(const YAML::Node& node, const std::string& what, int64_t min, int64_t max) {
    const std::string text = Scalar(node, what);
    const char* start = text.c_str();
    char* end = nullptr;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    errno = 0;
    const long long v = std::strtoll(hex ? start + 2 : start, &end, hex ? 16 : 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < min || v > max ||
        (hex && text.size() == 2))
        Refuse(node, what + " must be a whole number from " + std::to_string(min) + " to " +
                         std::to_string(max) + ", not \"" + text + "\"");
    return v;
}

double Decimal(const YAML::Node& node, const std::string& what, double min, double max) {
    const std::string text = Scalar(node, what);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(v) || v < min || v > max) {
        std::ostringstream range;
        range << what << " must be a number from " << min << " to " << max << ", not \"" << text
              << "\"";
        Refuse(node, range.str());
    }
    return v;
}

uint64_t Duration(const YAML::Node& node, const std::string& what) {
    const std::string text = Scalar(node, what);
    std::optional<uint64_t> ns = ParseEmulatedTime(text);
    if (!ns)
        Refuse(node,
               what + " must be an emulated time like 500ms, 20us or 1.5s, not \"" + text + "\"");
    return *ns;
}

// The bytes a text stands for on the line: half-width katakana as their JIS X 0201 codes.
std::vector<uint8_t> TextBytes(const YAML::Node& node, const std::string& what) {
    std::vector<uint8_t> bytes = SerialTextBytes(Scalar(node, what), LineEnding::None);
    if (bytes.empty()) Refuse(node, what + " must not be empty");
    return bytes;
}

// The keys of a step written as a map: each must be one of `allowed`; returns them by name.
std::map<std::string, YAML::Node> Keys(const YAML::Node& body, const std::string& step,
                                       const std::vector<std::string>& allowed) {
    if (!body.IsMap()) Refuse(body, step + " takes { " + Joined(allowed) + " }");
    std::map<std::string, YAML::Node> keys;
    for (const auto& item : body) {
        const std::string key = Scalar(item.first, "a key");
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
            Refuse(item.first,
                   "unknown key \"" + key + "\" in " + step + " (keys: " + Joined(allowed) + ")");
        if (keys.count(key)) Refuse(item.first, "key \"" + key + "\" given twice");
        keys.emplace(key, item.second);
    }
    return keys;
}

YAML::Node Required(const std::map<std::string, YAML::Node>& keys, const YAML::Node& body,
                    const std::string& step, const std::string& key) {
    auto it = keys.find(key);
    if (it == keys.end()) Refuse(body, step + " needs " + key);
    return it->second;
}

int Channel(const std::map<std::string, YAML::Node>& keys) {
    auto it = keys.find("channel");
    return it == keys.end() ? 1 : int(Integer(it->second, "channel", 0, 1));
}

uint64_t Timeout(const std::map<std::string, YAML::Node>& keys) {
    constexpr uint64_t kDefaultTimeoutNs = 1000000000; // 1 s
    auto it = keys.find("timeout");
    if (it == keys.end()) return kDefaultTimeoutNs;
    const uint64_t ns = Duration(it->second, "timeout");
    if (ns == 0) Refuse(it->second, "timeout must be longer than 0");
    return ns;
}

// part-id, for the step kinds that name a part; `allowed` lists the part kinds it may be.
void Part(Step& step, const YAML::Node& node, const std::string& stepName,
          std::initializer_list<PartKind> allowed, const std::string& allowedText) {
    const std::string id = Scalar(node, "part-id");
    struct Family {
        const char* prefix;
        PartKind kind;
        int count; // numbered parts: prefix1.. (or ain0..); 0 for a single part
        int first;
    };
    static const Family kFamilies[] = {
        {"sw", PartKind::TactSwitch, 4, 1}, {"dip", PartKind::Dip, 0, 0},
        {"ain", PartKind::Analog, 8, 0},    {"led", PartKind::Led, 2, 1},
        {"lcd", PartKind::Lcd, 0, 0},       {"mcu", PartKind::Mcu, 0, 0},
    };
    for (const Family& family : kFamilies) {
        const std::string prefix = family.prefix;
        if (id.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = id.substr(prefix.size());
        int index = 0;
        if (family.count == 0) {
            if (!rest.empty()) continue;
        } else {
            if (rest.size() != 1 || rest[0] < '0' + family.first ||
                rest[0] >= '0' + family.first + family.count)
                continue;
            index = rest[0] - '0' - family.first;
        }
        if (std::find(allowed.begin(), allowed.end(), family.kind) == allowed.end())
            Refuse(node, stepName + " cannot use part " + id + " (parts: " + allowedText + ")");
        step.part = family.kind;
        step.partId = id;
        step.index = index;
        return;
    }
    Refuse(node, "unknown part \"" + id + "\" (parts: " + allowedText + ")");
}

void ReadWaitSerial(Step& step, const YAML::Node& body) {
    if (body.IsScalar()) {
        step.bytes = TextBytes(body, "wait-serial");
        step.nanoseconds = Timeout({});
        return;
    }
    auto keys = Keys(body, "wait-serial", {"text", "channel", "timeout"});
    step.bytes = TextBytes(Required(keys, body, "wait-serial", "text"), "text");
    step.channel = Channel(keys);
    step.nanoseconds = Timeout(keys);
}

void ReadWriteSerial(Step& step, const YAML::Node& body) {
    if (body.IsScalar()) {
        step.bytes = TextBytes(body, "write-serial");
        return;
    }
    auto keys = Keys(body, "write-serial", {"text", "bytes", "channel"});
    step.channel = Channel(keys);
    const bool text = keys.count("text"), bytes = keys.count("bytes");
    if (text == bytes) Refuse(body, "write-serial needs either text or bytes");
    if (text) {
        step.bytes = TextBytes(keys["text"], "text");
        return;
    }
    step.bytesGivenAsText = false;
    const YAML::Node& node = keys["bytes"];
    if (node.IsSequence()) {
        for (const YAML::Node& item : node)
            step.bytes.push_back(uint8_t(Integer(item, "a byte", 0, 255)));
        if (step.bytes.empty()) Refuse(node, "bytes must not be empty");
        return;
    }
    std::string error;
    std::optional<std::vector<uint8_t>> parsed = ParseSerialHex(Scalar(node, "bytes"), error);
    if (!parsed) Refuse(node, "bytes must be hexadecimal bytes like \"02 48 30 03\": " + error);
    step.bytes = *parsed;
}

void ReadSetControl(Step& step, const YAML::Node& body) {
    auto keys = Keys(body, "set-control", {"part-id", "control", "value"});
    const YAML::Node partNode = Required(keys, body, "set-control", "part-id");
    Part(step, partNode, "set-control", {PartKind::TactSwitch, PartKind::Dip, PartKind::Analog},
         "sw1..sw4, dip, ain0..ain7");
    const YAML::Node controlNode = Required(keys, body, "set-control", "control");
    const std::string control = Scalar(controlNode, "control");
    const YAML::Node valueNode = Required(keys, body, "set-control", "value");
    switch (step.part) {
    case PartKind::TactSwitch:
        if (control != "pressed")
            Refuse(controlNode, "unknown control \"" + control + "\" of " + step.partId +
                                    " (controls: pressed)");
        step.value = double(Integer(valueNode, "value", 0, 1));
        break;
    case PartKind::Dip:
        if (control.size() != 5 || control.compare(0, 4, "pole") != 0 || control[4] < '1' ||
            control[4] > '8')
            Refuse(controlNode,
                   "unknown control \"" + control + "\" of dip (controls: pole1..pole8)");
        step.index = control[4] - '1';
        step.value = double(Integer(valueNode, "value", 0, 1));
        break;
    default:
        if (control != "volts")
            Refuse(controlNode,
                   "unknown control \"" + control + "\" of " + step.partId + " (controls: volts)");
        step.value = Decimal(valueNode, "value", 0.0, 5.0);
        break;
    }
}

void ReadPin(Step& step, const YAML::Node& body, const std::string& name, bool wait) {
    std::vector<std::string> allowed = {"part-id", "pin", "value"};
    if (wait) allowed.push_back("timeout");
    auto keys = Keys(body, name, allowed);
    Part(step, Required(keys, body, name, "part-id"), name, {PartKind::Led, PartKind::Mcu},
         "led1, led2, mcu");
    if (step.part == PartKind::Mcu) {
        const YAML::Node pinNode = Required(keys, body, name, "pin");
        std::optional<int> pin = PinNumber(Scalar(pinNode, "pin"));
        if (!pin) Refuse(pinNode, "unknown pin \"" + pinNode.Scalar() + "\" (pins: P10..PB7)");
        step.pin = *pin;
    } else if (keys.count("pin")) {
        Refuse(keys["pin"], "pin belongs to part mcu, not " + step.partId);
    }
    step.value = double(Integer(Required(keys, body, name, "value"), "value", 0, 1));
    if (wait) step.nanoseconds = Timeout(keys);
}

void ReadLcd(Step& step, const YAML::Node& body, const std::string& name, bool wait) {
    std::vector<std::string> allowed = {"part-id", "line", "text"};
    if (wait) allowed.push_back("timeout");
    auto keys = Keys(body, name, allowed);
    if (keys.count("part-id")) Part(step, keys["part-id"], name, {PartKind::Lcd}, "lcd");
    step.part = PartKind::Lcd;
    step.partId = "lcd";
    step.lcdLine = int(Integer(Required(keys, body, name, "line"), "line", 1, 2));
    const YAML::Node textNode = Required(keys, body, name, "text");
    step.text = Scalar(textNode, "text");
    while (!step.text.empty() && step.text.back() == ' ')
        step.text.pop_back();
    if (wait) step.nanoseconds = Timeout(keys);
}

void ReadExpectMemory(Step& step, const YAML::Node& body) {
    auto keys = Keys(body, "expect-memory", {"symbol", "address", "size", "value"});
    const bool symbol = keys.count("symbol"), address = keys.count("address");
    if (symbol == address) Refuse(body, "expect-memory needs either symbol or address");
    if (symbol) {
        step.symbol = Scalar(keys["symbol"], "symbol");
        if (step.symbol.empty()) Refuse(keys["symbol"], "symbol must not be empty");
    } else {
        // Hexadecimal, as the H8 manual writes addresses (an optional 0x or H').
        const YAML::Node& node = keys["address"];
        std::string text = Scalar(node, "address");
        if (text.size() > 2 && ((text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) ||
                                (text[0] == 'H' && text[1] == '\'')))
            text.erase(0, 2);
        char* end = nullptr;
        const unsigned long long v = std::strtoull(text.c_str(), &end, 16);
        if (text.empty() || *end != '\0' || text[0] == '-' || text[0] == '+' || v > 0xFFFFFF)
            Refuse(node,
                   "address must be hexadecimal from 0 to FFFFFF, not \"" + node.Scalar() + "\"");
        step.address = uint32_t(v);
    }
    if (keys.count("size")) {
        const YAML::Node& node = keys["size"];
        step.size = int(Integer(node, "size", 1, 4));
        if (step.size == 3) Refuse(node, "size must be 1, 2 or 4");
    }
    const int bits = 8 * step.size;
    const int64_t max = (int64_t(1) << bits) - 1, min = -(int64_t(1) << (bits - 1));
    const int64_t v = Integer(Required(keys, body, "expect-memory", "value"), "value", min, max);
    step.expected = uint32_t(uint64_t(v) & uint64_t(max));
    if (!symbol && step.address + uint32_t(step.size) > 0x1000000)
        Refuse(keys["address"], "the value's bytes run past the end of the address space");
}

Step ReadStep(const YAML::Node& entry) {
    if (!entry.IsMap() || entry.size() != 1)
        Refuse(entry, "a step is one of " + Joined({std::begin(kStepNames), std::end(kStepNames)}) +
                          " with its value");
    const auto item = *entry.begin();
    const std::string name = Scalar(item.first, "a step");
    const YAML::Node& body = item.second;
    Step step;
    step.place = {item.first.Mark().line + 1, item.first.Mark().column + 1};
    const auto* found = std::find(std::begin(kStepNames), std::end(kStepNames), name);
    if (found == std::end(kStepNames))
        Refuse(item.first, "unknown step \"" + name + "\" (steps: " +
                               Joined({std::begin(kStepNames), std::end(kStepNames)}) + ")");
    step.kind = StepKind(found - std::begin(kStepNames));
    switch (step.kind) {
    case StepKind::WaitSerial: ReadWaitSerial(step, body); break;
    case StepKind::WriteSerial: ReadWriteSerial(step, body); break;
    case StepKind::SetControl: ReadSetControl(step, body); break;
    case StepKind::ExpectPin: ReadPin(step, body, name, false); break;
    case StepKind::WaitPin: ReadPin(step, body, name, true); break;
    case StepKind::ExpectLcd: ReadLcd(step, body, name, false); break;
    case StepKind::WaitLcd: ReadLcd(step, body, name, true); break;
    case StepKind::ExpectMemory: ReadExpectMemory(step, body); break;
    case StepKind::Delay: step.nanoseconds = Duration(body, "delay"); break;
    }
    return step;
}

Scenario ReadScenario(const YAML::Node& root, const std::string& file) {
    if (!root.IsMap()) Refuse(root, "a scenario is a map with name, version and steps");
    Scenario scenario;
    scenario.file = file;
    auto keys = Keys(root, "a scenario", {"name", "version", "steps"});
    const YAML::Node nameNode = Required(keys, root, "a scenario", "name");
    scenario.name = Scalar(nameNode, "name");
    if (scenario.name.empty()) Refuse(nameNode, "name must not be empty");
    Integer(Required(keys, root, "a scenario", "version"), "version", 1, 1);
    const YAML::Node steps = Required(keys, root, "a scenario", "steps");
    if (!steps.IsSequence() || steps.size() == 0)
        Refuse(steps, "steps must be a list of at least one step");
    for (const YAML::Node& entry : steps)
        scenario.steps.push_back(ReadStep(entry));
    return scenario;
}

std::string MarkText(const std::string& file, const YAML::Mark& mark) {
    if (mark.is_null()) return file;
    return file + ":" + std::to_string(mark.line + 1) + ":" + std::to_string(mark.column + 1);
}

} // namespace

std::optional<uint64_t> ParseEmulatedTime(const std::string& text) {
    // Digits, an optional fraction, optional blanks, a unit; exact to the nanosecond.
    size_t i = 0;
    uint64_t whole = 0, fraction = 0, scale = 1;
    bool digits = false;
    for (; i < text.size() && std::isdigit(uint8_t(text[i])); ++i, digits = true) {
        if (whole > 1000000000000ull) return std::nullopt;
        whole = whole * 10 + uint64_t(text[i] - '0');
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && std::isdigit(uint8_t(text[i])); ++i, digits = true) {
            if (scale > 1000000000ull) return std::nullopt;
            fraction = fraction * 10 + uint64_t(text[i] - '0');
            scale *= 10;
        }
    }
    if (!digits) return std::nullopt;
    while (i < text.size() && text[i] == ' ')
        ++i;
    const std::string unit = text.substr(i);
    const uint64_t ns = unit == "s"    ? 1000000000ull
                        : unit == "ms" ? 1000000ull
                        : unit == "us" ? 1000ull
                                       : 0;
    if (ns == 0 || (fraction * ns) % scale != 0) return std::nullopt;
    const uint64_t total = whole * ns + fraction * ns / scale;
    if (total > 3600ull * 1000000000ull) return std::nullopt; // an hour is plenty
    return total;
}

std::optional<Scenario> LoadScenarioText(const std::string& text, const std::string& file,
                                         std::string& error) {
    try {
        return ReadScenario(YAML::Load(text), file);
    } catch (const Refusal& refusal) {
        error = MarkText(file, refusal.mark) + ": " + refusal.reason;
    } catch (const YAML::Exception& e) {
        error = MarkText(file, e.mark) + ": YAML: " + e.msg;
    }
    return std::nullopt;
}

std::optional<Scenario> LoadScenarioFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        error = path + ": cannot open the file";
        return std::nullopt;
    }
    std::string text;
    try {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        in.setstate(std::ios::badbit); // a folder, or a read error
    }
    if (in.bad()) {
        error = path + ": cannot read the file";
        return std::nullopt;
    }
    return LoadScenarioText(text, path, error);
}

bool ResolveScenarioSymbols(Scenario& scenario, const SymbolTable* symbols,
                            const std::string& symbolsNote, std::string& error) {
    for (Step& step : scenario.steps) {
        if (step.kind != StepKind::ExpectMemory || step.symbol.empty()) continue;
        const Symbol* symbol = symbols ? symbols->Find(step.symbol) : nullptr;
        if (!symbol) {
            error = PlaceText(scenario, step) + ": no symbol \"" + step.symbol + "\" (" +
                    symbolsNote + ")";
            return false;
        }
        step.address = symbol->address;
    }
    return true;
}
