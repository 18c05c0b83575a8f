/*
 * Turns corvane-run's command line into a RunOptions and writes its usage text. Each option is a
 * row of kOptions that pairs its name, value placeholder and help with a parser. ParseRunOptions
 * looks each argument up by name and hands its value to the row's parser, which checks the value
 * and stores it in the RunOptions. It then rejects combinations of options that cannot work
 * together. RunUsage builds the help from the same table, so a new row is both parsed and listed.
 */
#include "tools/corvane_run/run_options.h"

#include "trace/pins.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Size of the memory image, 16 Mbytes; every --dump range must lie inside it.
constexpr uint64_t kImageSize = 0x1000000;

// Whole-string number parsers: no sign, no trailing characters, no overflow.
bool ParseUnsigned(const char* text, int base, uint64_t max, uint64_t& value) {
    // An empty string, a sign and leading white space are refused up front, since strtoull would
    // skip the space and accept a sign, turning "-1" into a huge value.
    if (*text == '\0' || *text == '-' || *text == '+' || std::isspace(uint8_t(*text))) return false;
    char* end = nullptr;
    // errno is cleared first because strtoull sets ERANGE on overflow but never clears it;
    // "99999999999999999999" thus fails here instead of yielding the clamped maximum.
    errno = 0;
    unsigned long long v = std::strtoull(text, &end, base);
    // end must reach the terminator, so "12x" fails; max is each caller's upper bound, such as 7
    // for --mode.
    if (errno != 0 || *end != '\0' || v > max) return false;
    value = v;
    return true;
}

bool ParseMode(const char* text, RunOptions& o) {
    uint64_t v;
    // ParseUnsigned caps the value at 7 and the v < 1 test drops 0, leaving modes 1 to 7.
    if (!ParseUnsigned(text, 10, 7, v) || v < 1) return false;
    o.mode = int(v);
    return true;
}

bool ParseClock(const char* text, RunOptions& o) {
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text, &end);
    // end == text catches a string with no number; the negated range test also rejects NaN,
    // because every comparison with NaN is false. "8" gives 8.0 MHz, while "0.5" and "20" fail.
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
    // The address is the text before the first colon and the length the text after it.
    const char* colon = std::strchr(text, ':');
    if (!colon) return false;
    std::string address(text, colon);
    // One 0x or 0X prefix is stripped only when something follows it, so "0x" alone stays and
    // fails as a hexadecimal number.
    if (address.size() > 2 && address[0] == '0' && (address[1] == 'x' || address[1] == 'X'))
        address.erase(0, 2);
    uint64_t a, n;
    // The address may be at most kImageSize - 1 and the length at most kImageSize, both below
    // 2^25, so a + n cannot overflow.
    if (!ParseUnsigned(address.c_str(), 16, kImageSize - 1, a)) return false;
    // a + n <= kImageSize keeps the last byte inside the image: "0x1000:16" gives a = 0x1000, n =
    // 16, a + n = 0x1010. A length of 0 passes.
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

bool SetRealtime(const char*, RunOptions& o) {
    o.realtime = true;
    return true;
}

bool SetLcd(const char*, RunOptions& o) {
    o.lcd = true;
    return true;
}

bool SetLeds(const char*, RunOptions& o) {
    o.leds = true;
    return true;
}

// SW@T1-T2: tact switch 1 to 4 held from T1 to T2 ms, T1 < T2.
bool ParsePress(const char* text, RunOptions& o) {
    const char* at = std::strchr(text, '@');
    // The dash is searched for only after the '@', so "2@100-250" splits into 2, 100 and 250; text
    // without '@' leaves dash null and fails.
    const char* dash = at ? std::strchr(at, '-') : nullptr;
    if (!dash) return false;
    uint64_t sw, from, to;
    if (!ParseUnsigned(std::string(text, at).c_str(), 10, 4, sw) || sw < 1) return false;
    if (!ParseUnsigned(std::string(at + 1, dash).c_str(), 10, UINT32_MAX, from)) return false;
    // to <= from rejects an empty or reversed hold.
    if (!ParseUnsigned(dash + 1, 10, UINT32_MAX, to) || to <= from) return false;
    // One option becomes two events, a Press at T1 and a Release at T2, on switch index sw - 1;
    // "2@100-250" presses index 1 at 100 ms and releases it at 250 ms. The last field, the DIP
    // mask, is unused for these kinds.
    o.switchEvents.push_back({uint32_t(from), SwitchEvent::Press, int(sw - 1), 0});
    o.switchEvents.push_back({uint32_t(to), SwitchEvent::Release, int(sw - 1), 0});
    return true;
}

// POLES@T: the DIP switch's ON poles as digits 1 to 8, each at most once, or 0 for none.
bool ParseDip(const char* text, RunOptions& o) {
    const char* at = std::strchr(text, '@');
    // A missing '@' or nothing before it fails.
    if (!at || at == text) return false;
    uint8_t poles = 0;
    // Only the exact text "0" means no pole ON; any other text is read digit by digit, so "10"
    // fails on its '0'.
    if (std::string(text, at) != "0") {
        for (const char* p = text; p != at; ++p) {
            if (*p < '1' || *p > '8') return false;
            // Digit d sets bit d - 1: "18" gives bits 0 and 7, 0x81; a repeated digit such as "11"
            // fails on the second.
            uint8_t bit = uint8_t(1u << (*p - '1'));
            if (poles & bit) return false;
            poles |= bit;
        }
    }
    uint64_t when;
    if (!ParseUnsigned(at + 1, 10, UINT32_MAX, when)) return false;
    // A Dip event sets all eight poles at once, so the poles left out are OFF; tactSwitch is
    // unused for it.
    o.switchEvents.push_back({uint32_t(when), SwitchEvent::Dip, 0, poles});
    return true;
}

// PORT for --sci0 / --sci1: a device name, a path or "pty", at most 259 characters (the
// bridge's port name field).
template <int Channel> bool ParseSciPort(const char* text, RunOptions& o) {
    // Only the length is checked here; "stdio" and its conflicts are checked in ParseRunOptions.
    size_t length = std::strlen(text);
    if (length == 0 || length > 259) return false;
    // Channel is fixed per table row, 0 for --sci0 and 1 for --sci1; a repeated option overwrites
    // the earlier port.
    o.sciPorts[Channel] = text;
    return true;
}

bool AddBreak(const char* text, RunOptions& o) {
    if (*text == '\0') return false;
    // Kept as text because addresses, symbols and FILE:LINE are resolved only once the symbols are
    // read, so only an empty value is refused here; AddWatch and AddReadWatch work the same way.
    o.breaks.push_back(text);
    return true;
}

bool AddWatch(const char* text, RunOptions& o) {
    if (*text == '\0') return false;
    o.watches.push_back(text);
    return true;
}

bool AddReadWatch(const char* text, RunOptions& o) {
    if (*text == '\0') return false;
    o.readWatches.push_back(text);
    return true;
}

bool ParseGdbPort(const char* text, RunOptions& o) {
    uint64_t v;
    // Port 0 is accepted and stored like any other; whether gdbPort is set, not its value, marks
    // --gdb as given.
    if (!ParseUnsigned(text, 10, 65535, v)) return false;
    o.gdbPort = uint16_t(v);
    return true;
}

// A numeric IPv4 address: four decimal parts of 0 to 255.
bool ParseGdbAddress(const char* text, RunOptions& o) {
    int parts = 0;
    for (const char* p = text; *p;) {
        const char* dot = std::strchr(p, '.');
        std::string part = dot ? std::string(p, dot) : std::string(p);
        uint64_t v;
        // The size check refuses padded forms such as "0001", which ParseUnsigned alone would
        // accept as 1.
        if (part.size() > 3 || !ParseUnsigned(part.c_str(), 10, 255, v)) return false;
        ++parts;
        if (!dot) break;
        p = dot + 1;
        if (*p == '\0') return false;
    }
    if (parts != 4) return false;
    // Stored as given; the loop only proves that the text has the dotted form.
    o.gdbAddress = text;
    return true;
}

bool ParseTrace(const char* text, RunOptions& o) {
    uint64_t v;
    // 0 is refused because trace 0 means no trace.
    if (!ParseUnsigned(text, 10, UINT32_MAX, v) || v == 0) return false;
    o.trace = uint32_t(v);
    return true;
}

// CH=VOLTS: analog input 0 to 7, a plain decimal voltage from 0.0 to 5.0.
bool ParseAnalog(const char* text, RunOptions& o) {
    // The text is the channel digit, '=' and the voltage; an empty text fails on its first
    // character before text[1] is read.
    if (text[0] < '0' || text[0] > '7' || text[1] != '=') return false;
    const char* volts = text + 2;
    bool digit = false, point = false;
    // Only digits and at most one point are allowed, so the signs, exponents, "inf" and "nan" that
    // strtod would take are refused before it runs; "3=2.5" gives channel 3 at 2.5 V, ".5" gives
    // 0.5 V.
    for (const char* p = volts; *p; ++p) {
        if (*p >= '0' && *p <= '9')
            digit = true;
        else if (*p == '.' && !point)
            point = true;
        else
            return false;
    }
    // A lone "." has no digit and fails.
    if (!digit) return false;
    double v = std::strtod(volts, nullptr);
    if (!(v >= 0.0 && v <= 5.0)) return false;
    o.analogInputs.push_back({text[0] - '0', v});
    return true;
}

bool SetChipExact(const char*, RunOptions& o) {
    o.chipExact = true;
    return true;
}

// ADDR:LEN or a symbol, checked once the ROM and its symbols are loaded (ParseCodeRange).
bool ParseDisassemble(const char* text, RunOptions& o) {
    if (*text == '\0') return false;
    o.disassemble.push_back(text);
    return true;
}

bool SetSource(const char*, RunOptions& o) {
    o.source = true;
    return true;
}

bool AddSourceDir(const char* text, RunOptions& o) {
    if (*text == '\0') return false;
    o.sourceDirs.push_back(text);
    return true;
}

bool AddPrint(const char* text, RunOptions& o) {
    if (*text == '\0') return false;
    o.prints.push_back(text);
    return true;
}

bool SetBacktrace(const char*, RunOptions& o) {
    o.backtrace = true;
    return true;
}

bool SetVcd(const char* text, RunOptions& o) {
    if (*text == '\0') return false;
    o.vcdPath = text;
    return true;
}

bool ParseVcdPins(const char* text, RunOptions& o) {
    std::string error;
    // The parser's own error text is dropped; ParseRunOptions reports its generic bad-value
    // message with the option's help.
    std::optional<std::vector<int>> pins = ParsePinList(text, error);
    if (!pins) return false;
    // A repeated --vcd-pins replaces the earlier list instead of adding to it.
    o.vcdPins = *pins;
    return true;
}

bool AddScenario(const char* text, RunOptions& o) {
    if (*text == '\0') return false;
    o.scenarios.push_back(text);
    return true;
}

bool SetJunit(const char* text, RunOptions& o) {
    if (*text == '\0') return false;
    o.junitPath = text;
    return true;
}

bool AddExpectSerial(const char* text, RunOptions& o) {
    if (*text == '\0') return false;
    o.expectSerial.push_back(text);
    return true;
}

bool AddFailSerial(const char* text, RunOptions& o) {
    if (*text == '\0') return false;
    o.failSerial.push_back(text);
    return true;
}

// One row of the option table: help appears both in RunUsage and in the bad-value error, and apply
// receives null for a switch.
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
    {"--realtime", nullptr, "pace 20 ms slices against the wall clock as Corvane does",
     SetRealtime},
    {"--regs", nullptr, "print the CPU registers", SetRegs},
    {"--dump", "ADDR:LEN", "print LEN bytes of memory from hexadecimal ADDR (repeatable)",
     ParseDump},
    {"--lcd", nullptr, "print the two visible LCD lines", SetLcd},
    {"--leds", nullptr, "print the LEDs, 1 for lit", SetLeds},
    {"--press", "SW@T1-T2", "hold tact switch SW (1-4) from T1 to T2 ms (repeatable)", ParsePress},
    {"--dip", "POLES@T", "set the DIP switch's ON poles (e.g. 18, 0 for none) at T ms (repeatable)",
     ParseDip},
    {"--sci0", "PORT",
     "bridge SCI0 to a host serial port: a name in /dev, a path, pty, or stdio (the firmware's "
     "bytes on standard output, standard input's bytes to its receiver)",
     ParseSciPort<0>},
    {"--sci1", "PORT", "bridge SCI1 likewise", ParseSciPort<1>},
    {"--break", "ADDR|SYMBOL|FILE:LINE",
     "stop where the MPU is about to execute: a symbol of the .coff beside the ROM, a "
     "hexadecimal address or a source line (its first address in each function); print "
     "\"break: PC=... FILE:LINE\" before the other outputs (repeatable)",
     AddBreak},
    {"--watch", "ADDR[:LEN]|SYMBOL",
     "stop after the instruction that writes LEN bytes (default 1, or the variable's size) at "
     "hexadecimal ADDR or a symbol; print \"watch: PC=... ADDR OLD -> NEW\" before the other "
     "outputs (repeatable)",
     AddWatch},
    {"--rwatch", "ADDR[:LEN]|SYMBOL",
     "stop after the instruction that reads them; print \"rwatch: PC=... ADDR read VALUE\" "
     "(repeatable)",
     AddReadWatch},
    {"--gdb", "TCPPORT",
     "serve gdb's remote protocol on TCPPORT (0: a free one): print \"gdb: listening on "
     "ADDR:PORT\" on stderr, wait for gdb, run under its control; exit when it detaches or "
     "kills",
     ParseGdbPort},
    {"--gdb-address", "ADDR", "--gdb: the numeric IPv4 address to listen on (default 127.0.0.1)",
     ParseGdbAddress},
    {"--trace", "N",
     "print the first N instructions executed, each followed by the registers it changed "
     "(\"  er0=0000ABCD  ccr=84\"); \"-- exception: ADDR\" marks an interrupt or trap, "
     "\"FILE:LINE\" a change of source line",
     ParseTrace},
    {"--analog", "CH=VOLTS", "put VOLTS (0.0 to 5.0) on analog input CH (0 to 7) (repeatable)",
     ParseAnalog},
    {"--chip-exact", nullptr, "behave as the H8/3048F and HD44780 manuals say", SetChipExact},
    {"--disassemble", "ADDR:LEN|SYMBOL",
     "list code (hexadecimal ADDR and LEN) or a function without running (repeatable)",
     ParseDisassemble},
    {"--print", "EXPR",
     "after the run stops, print \"EXPR = VALUE\" as gdb formats it: a variable (local, file "
     "static, global), .member, ->member, [index], *pointer, &name, integers (repeatable)",
     AddPrint},
    {"--backtrace", nullptr,
     "after the run stops, print the call stack as gdb does (\"#1  0x00019a in fact (n=2) at "
     "main.c:27\")",
     SetBacktrace},
    {"--source", nullptr, "--disassemble: print each source line's text after its FILE:LINE",
     SetSource},
    {"--source-dir", "DIR",
     "search DIR for source files, before the ROM's folder and the current folder (repeatable)",
     AddSourceDir},
    {"--vcd", "FILE", "write the pins' levels over emulated time to FILE as a Value Change Dump",
     SetVcd},
    {"--vcd-pins", "LIST",
     "the pins in the dump: names and ports separated by commas (P91,P5,PA0), or all (default)",
     ParseVcdPins},
    {"--scenario", "FILE",
     "run the steps of a YAML scenario file (set-control, write-serial, wait-serial, wait-pin, "
     "expect-lcd, ...) from a fresh reset at full speed and print each step's result as TAP; "
     "exit 1 when a step fails (repeatable)",
     AddScenario},
    {"--junit", "REPORT",
     "also write the scenarios' results to REPORT as JUnit XML, one test case per scenario",
     SetJunit},
    {"--expect-serial", "TEXT",
     "a scenario without a file: SCI1 must send TEXT within --ms emulated milliseconds "
     "(repeatable: the texts in order)",
     AddExpectSerial},
    {"--fail-serial", "TEXT",
     "fail the step that runs when SCI1 sends TEXT; alone, run --ms milliseconds watching for it "
     "(repeatable)",
     AddFailSerial},
};

// A linear search for an exact match of the whole name, so an abbreviation such as --reg is an
// unknown option.
const OptionSpec* FindOption(const std::string& name) {
    for (const OptionSpec& option : kOptions)
        if (name == option.name) return &option;
    return nullptr;
}

} // namespace

bool ParseRunOptions(int argc, char** argv, RunOptions& options, std::string& error) {
    bool haveRom = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Any argument that starts with '-' and is longer than one character is an option; a lone
        // "-" is taken as the ROM path.
        if (arg.size() > 1 && arg[0] == '-') {
            // --name=value or --name value
            std::string name = arg;
            const char* value = nullptr;
            // The split is at the first '=', so "--analog=3=2.5" gives the name --analog and the
            // value "3=2.5"; value points into argv itself.
            if (size_t eq = arg.find('='); eq != std::string::npos) {
                name = arg.substr(0, eq);
                value = argv[i] + eq + 1;
            }
            const OptionSpec* option = FindOption(name);
            if (!option) {
                error = "unknown option " + arg;
                return false;
            }
            // A switch written as --regs=1 is refused.
            if (!option->valueName && value) {
                error = name + " takes no value";
                return false;
            }
            // An option that needs a value takes the next argument whatever it looks like, so
            // "--ms --regs" tries "--regs" as the number.
            if (option->valueName && !value) {
                if (i + 1 >= argc) {
                    error = name + " needs a value " + option->valueName;
                    return false;
                }
                value = argv[++i];
            }
            // A switch's apply always returns true, so this message is reached only for options
            // with a valueName, which it quotes together with the help.
            if (!option->apply(value, options)) {
                error = "bad value for " + name + ": " + value + " (" + name + " " +
                        option->valueName + ": " + option->help + ")";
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
    // The checks from here run after every argument is parsed, so option order does not matter;
    // the first failing check names the conflict.
    if (options.untilSleep && !options.switchEvents.empty()) {
        error = "--press and --dip run in slices and cannot be combined with --until-sleep";
        return false;
    }
    // --disassemble is refused with the run and output options listed here; its conflict with
    // --gdb is checked further down.
    if (!options.disassemble.empty() &&
        (options.untilSleep || options.realtime || options.regs || !options.dumps.empty() ||
         !options.prints.empty() || options.backtrace || options.lcd || options.leds ||
         !options.switchEvents.empty() || !options.sciPorts[0].empty() ||
         !options.sciPorts[1].empty() || !options.vcdPath.empty())) {
        error = "--disassemble lists the ROM without running it and cannot be combined with the "
                "options that run it or print its results";
        return false;
    }
    if (options.source && options.disassemble.empty()) {
        error = "--source shows source lines in a --disassemble listing and needs --disassemble";
        return false;
    }
    if (!options.vcdPins.empty() && options.vcdPath.empty()) {
        error = "--vcd-pins chooses the pins of --vcd FILE, which is missing";
        return false;
    }
    // stdio on one channel forbids stdio on the other and every option that prints to standard
    // output.
    const bool stdio0 = options.sciPorts[0] == "stdio", stdio1 = options.sciPorts[1] == "stdio";
    if (stdio0 && stdio1) {
        error = "--sci0 stdio and --sci1 stdio: standard input and output serve one channel";
        return false;
    }
    if ((stdio0 || stdio1) &&
        (options.regs || !options.dumps.empty() || options.lcd || options.leds || options.trace ||
         !options.breaks.empty() || !options.watches.empty() || !options.readWatches.empty() ||
         !options.prints.empty() || options.backtrace)) {
        error = std::string(stdio0 ? "--sci0" : "--sci1") +
                " stdio puts the firmware's bytes alone on standard output; --regs, --dump, "
                "--lcd, --leds, --trace, --break, --watch, --rwatch, --print and --backtrace "
                "would print into them";
        return false;
    }
    // An optional tests as has_value, so --gdb 0 counts as given.
    if (options.gdbPort &&
        (options.untilSleep || !options.switchEvents.empty() || !options.disassemble.empty())) {
        error = "--gdb runs the MPU under gdb's control and cannot be combined with "
                "--until-sleep, --press, --dip or --disassemble";
        return false;
    }
    if (options.gdbAddress != "127.0.0.1" && !options.gdbPort) {
        error = "--gdb-address chooses the address of --gdb TCPPORT, which is missing";
        return false;
    }
    // With scenarios every other run or output option is refused; --mode, --clock, --ms, --analog,
    // --chip-exact, --source-dir and --junit remain allowed.
    if (options.RunsScenarios()) {
        // A scenario drives the switches and serial channels itself and reports in TAP alone.
        const std::pair<bool, const char*> others[] = {
            {options.untilSleep, "--until-sleep"},
            {options.realtime, "--realtime"},
            {!options.switchEvents.empty(), "--press/--dip"},
            {!options.sciPorts[0].empty(), "--sci0"},
            {!options.sciPorts[1].empty(), "--sci1"},
            {!options.breaks.empty(), "--break"},
            {options.trace != 0, "--trace"},
            {!options.disassemble.empty(), "--disassemble"},
            {!options.prints.empty(), "--print"},
            {options.backtrace, "--backtrace"},
            {options.regs, "--regs"},
            {!options.dumps.empty(), "--dump"},
            {options.lcd, "--lcd"},
            {options.leds, "--leds"},
            {!options.vcdPath.empty(), "--vcd"},
            {options.gdbPort.has_value(), "--gdb"},
            {!options.watches.empty() || !options.readWatches.empty(), "--watch/--rwatch"},
        };
        // Table order decides which option the message names when several are given.
        for (const auto& [given, name] : others)
            if (given) {
                error = std::string(name) +
                        " cannot be combined with --scenario, --expect-serial or --fail-serial: "
                        "a scenario drives the board and prints its results as TAP";
                return false;
            }
    } else if (!options.junitPath.empty()) {
        error = "--junit reports scenarios: give --scenario, --expect-serial or --fail-serial";
        return false;
    }
    // This check comes last, so --until-sleep with --press reports the earlier switch-event
    // message instead.
    if (options.untilSleep && options.realtime) {
        error = "--realtime paces slices and cannot be combined with --until-sleep";
        return false;
    }
    return true;
}

std::string RunUsage() {
    std::string text = "usage: corvane-run [options] ROM\n";
    for (const OptionSpec& option : kOptions) {
        std::string left = std::string("  ") + option.name;
        if (option.valueName) left += std::string(" ") + option.valueName;
        // The name and placeholder column is padded to 22 characters, or to 2 spaces past a longer
        // entry: "  --mode N" (10 characters) gets 12 spaces, "  --break ADDR|SYMBOL|FILE:LINE"
        // (31) gets 2.
        left.resize(std::max<size_t>(left.size() + 2, 22), ' ');
        text += left + option.help + "\n";
    }
    // Hand-written rows aligned to the same 22 columns; --help and --version are not rows of
    // kOptions, so FindOption does not know them.
    text += "  --help              print this help and exit\n"
            "  --version           print the version and exit\n";
    return text;
}
