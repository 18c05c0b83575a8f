#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A range of the memory image to print.
struct DumpRange {
    uint32_t address;
    uint32_t length;
};

// A change of the board's switches at a moment of emulated time.
struct SwitchEvent {
    uint32_t atMs;
    enum Kind { Press, Release, Dip } kind;
    int tactSwitch; // 0 to 3 for switches 1 to 4 (Press, Release)
    uint8_t dip;    // bit i set for pole i + 1 ON (Dip)
};

// A voltage on one analog input, AN0 to AN7.
struct AnalogInput {
    int channel;
    double volts; // 0.0 to 5.0
};

// What corvane-run was asked to do.
struct RunOptions {
    int mode = 7;
    double clockMHz = 16.0;
    uint32_t milliseconds = 1000;
    bool untilSleep = false;
    bool realtime = false; // pace against the wall clock instead of maximum speed
    bool regs = false;
    std::vector<DumpRange> dumps;
    bool lcd = false;
    bool leds = false;
    std::vector<SwitchEvent> switchEvents; // in command-line order
    std::string rom;
    // Host port bridged to SCI0 and SCI1: a device name, a path, or "pty"; empty: none.
    std::string sciPorts[2];
    // Set after the reset, in command-line order (the reset zeroes every input).
    std::vector<AnalogInput> analogInputs;
    bool chipExact = false; // the MPU and the board behave as the chips' manuals describe
    // Breakpoints as given (symbols or hexadecimal addresses), resolved once the symbols of
    // the .coff file beside the ROM are read.
    std::vector<std::string> breaks;
    // Data watchpoints as given ("ADDR[:LEN]" or a symbol), resolved like the breakpoints: the
    // run stops after the instruction that writes (watches) or reads (readWatches) the range.
    std::vector<std::string> watches;
    std::vector<std::string> readWatches;
    // Instructions to trace from the reset on; 0: no trace.
    uint32_t trace = 0;
    // Ranges to list instead of running: "ADDR:LEN" or a symbol, as given (checked when the
    // ROM's symbols are loaded).
    std::vector<std::string> disassemble;
    bool source = false; // --disassemble: the text of each source line after its FILE:LINE
    // Folders searched for source files before the ROM's folder and the current folder.
    std::vector<std::string> sourceDirs;
    // Expressions printed after the run stops, in the innermost frame.
    std::vector<std::string> prints;
    bool backtrace = false; // after the run stops, the call stack as gdb prints it
    // Value Change Dump of the pins: the file, and the pins (pin numbers of trace/pins.h; all
    // when the list was not given).
    std::string vcdPath;
    std::vector<int> vcdPins;
    // Scenario files, each run from a fresh reset, with TAP on standard output.
    std::vector<std::string> scenarios;
    std::string junitPath; // a JUnit XML report of the scenarios; empty: none
    // Texts that SCI1 must send, in order, each within `milliseconds` (a scenario of their own),
    // and texts that fail whatever step runs when SCI1 sends them.
    std::vector<std::string> expectSerial;
    std::vector<std::string> failSerial;

    bool RunsScenarios() const {
        return !scenarios.empty() || !expectSerial.empty() || !failSerial.empty();
    }
    // gdb's remote protocol: the TCP port to listen on (0: a free one), the numeric address.
    std::optional<uint16_t> gdbPort;
    std::string gdbAddress = "127.0.0.1";
};

// Parses the command line (argv[1..]). Returns false, with a one-line reason in `error`, for an
// unknown option, a missing or bad value, or a missing or second ROM argument.
bool ParseRunOptions(int argc, char** argv, RunOptions& options, std::string& error);

// The usage text: a synopsis line and one line per option.
std::string RunUsage();
