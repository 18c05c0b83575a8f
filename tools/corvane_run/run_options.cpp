#include "tools/corvane_run/run_options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint64_t kImageSize = 0x1000000;

// Whole-string number parsers: no sign, no trailing characters, no overflow.
bool ParseUnsigned(const char* text, int base, uint64_t max, uint64_t& value) {
    if (*text == '\0' || *text == '-' || *text == '+' || std::isspace(uint8_t(*text))) return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(text, &end, base);
    if (errno != 0 || *end != '\0' || v > max) return false;
    value = v;
    return true;
}

bool ParseMode(const char* text, RunOptions& o) {
    uint64_t v;
    if (!ParseUnsigned(text, 10, 7, v) || v < 1) return false;
    o.mode = int(v);
    return true;
}

bool ParseClock(const char* text, RunOptions& o) {
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || errno != 0 || !(v >= 1.0 && v <= 16.0)) return false;
    o.clockMHz = v;
    return true;
}

bool ParseMilliseconds(const char* text, RunOptions& o) {
    uint64_t v;
    if (!ParseUnsigned(text, 10, UINT32_MAX, v)) return false;
    o.milliseconds = uint32_t(v);
    return true;
}

// ADDR:LEN, the address hexadecimal (an optional 0x), the length decimal; the range must lie in
// the 16-Mbyte image.
bool ParseDump(const char* text, RunOptions& o) {
    const char* colon = std::strchr(text, ':');
    if (!colon) return false;
    std::string address(text, colon);
    if (address.size() > 2 && address[0] == '0' && (address[1] == 'x' || address[1] == 'X'))
        address.erase(0, 2);
    uint64_t a, n;
    if (!ParseUnsigned(address.c_str(), 16, kImageSize - 1, a)) return false;
    if (!ParseUnsigned(colon + 1, 10, kImageSize, n) || a + n > kImageSize) return false;
    o.dumps.push_back({uint32_t(a), uint32_t(n)});
    return true;
}

bool SetUntilSleep(const char*, RunOptions& o) {
    o.untilSleep = true;
    return true;
}

bool SetRegs(const char*, RunOptions& o) {
    o.regs = true;
    return true;
}

struct OptionSpec {
    const char* name;
    const char* valueName; // null for a switch without value
    const char* help;
    bool (*apply)(const char* value, RunOptions& options);
};

// Every option; add a row for a new one.
const OptionSpec kOptions[] = {
    {"--mode", "N", "MCU mode 1 to 7 (default 7)", ParseMode},
    {"--clock", "MHZ", "clock in MHz, 1 to 16 (default 16)", ParseClock},
    {"--ms", "N", "emulated milliseconds to run (default 1000)", ParseMilliseconds},
    {"--until-sleep", nullptr, "stop right after the first SLEEP instruction", SetUntilSleep},
    {"--regs", nullptr, "print the CPU registers", SetRegs},
    {"--dump", "ADDR:LEN", "print LEN bytes of memory from hexadecimal ADDR (repeatable)",
     ParseDump},
};

const OptionSpec* FindOption(const std::string& name) {
    for (const OptionSpec& spec : kOptions)
        if (name == spec.name) return &spec;
    return nullptr;
}

} // namespace

bool ParseRunOptions(int argc, char** argv, RunOptions& options, std::string& error) {
    bool haveRom = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.size() > 1 && arg[0] == '-') {
            // --name=value or --name value
            std::string name = arg;
            const char* value = nullptr;
            if (size_t eq = arg.find('='); eq != std::string::npos) {
                name = arg.substr(0, eq);
                value = argv[i] + eq + 1;
            }
            const OptionSpec* spec = FindOption(name);
            if (!spec) {
                error = "unknown option " + arg;
                return false;
            }
            if (!spec->valueName && value) {
                error = name + " takes no value";
                return false;
            }
            if (spec->valueName && !value) {
                if (i + 1 >= argc) {
                    error = name + " needs a value " + spec->valueName;
                    return false;
                }
                value = argv[++i];
            }
            if (!spec->apply(value, options)) {
                error = "bad value for " + name + ": " + value;
                return false;
            }
        } else if (!haveRom) {
            options.rom = arg;
            haveRom = true;
        } else {
            error = "more than one ROM file: " + arg;
            return false;
        }
    }
    if (!haveRom) {
        error = "no ROM file given";
        return false;
    }
    return true;
}

std::string RunUsage() {
    std::string text = "usage: corvane-run [options] ROM\n";
    for (const OptionSpec& spec : kOptions) {
        std::string left = std::string("  ") + spec.name;
        if (spec.valueName) left += std::string(" ") + spec.valueName;
        left.resize(std::max<size_t>(left.size() + 2, 22), ' ');
        text += left + spec.help + "\n";
    }
    return text;
}
