#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A range of the memory image to print.
struct DumpRange {
    uint32_t address;
    uint32_t length;
};

// What corvane-run was asked to do.
struct RunOptions {
    int mode = 7;
    double clockMHz = 16.0;
    uint32_t milliseconds = 1000;
    bool untilSleep = false;
    bool regs = false;
    std::vector<DumpRange> dumps;
    std::string rom;
};

// Parses the command line (argv[1..]). Returns false, with a one-line reason in `error`, for an
// unknown option, a missing or bad value, or a missing or second ROM argument.
bool ParseRunOptions(int argc, char** argv, RunOptions& options, std::string& error);

// The usage text: a synopsis line and one line per option.
std::string RunUsage();
