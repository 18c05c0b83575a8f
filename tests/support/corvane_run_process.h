#pragma once

#include "tools/corvane_run/run_options.h"

#include <string>
#include <sys/types.h>
#include <vector>

// Parses `args` as corvane-run's command line; the program name is put in front.
bool ParseCorvaneRunArgs(std::vector<std::string> args, RunOptions& options, std::string& error);

struct ProcessResult {
    int exitCode = -1; // -1 when the program did not exit normally
    std::string out, err;
};

// Runs `program` with `args` to its end, its output and error output captured apart; a program
// that has not ended after 60 s is killed and counts as a failure. `withoutDisplay` takes
// DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM out of its environment, so that a Qt program
// that opens any window fails at once.
ProcessResult RunProgram(const std::string& program, std::vector<std::string> args,
                         bool withoutDisplay = false);

// A program's output cut into lines, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// Runs corvane-run likewise. Whoever calls it also depends on the corvane-run target.
ProcessResult RunCorvaneRun(std::vector<std::string> args);

// corvane-run as a child process whose standard error is read line by line while it runs; its
// output goes to /dev/null.
class CorvaneRunChild {
  public:
    explicit CorvaneRunChild(std::vector<std::string> args);
    ~CorvaneRunChild();
    CorvaneRunChild(const CorvaneRunChild&) = delete;
    CorvaneRunChild& operator=(const CorvaneRunChild&) = delete;

    // The next line of standard error, or "" at its end (or after 20 s of silence).
    std::string ReadLine();
    // Waits for the program to end; returns its wait status.
    int Wait();

  private:
    pid_t pid_ = -1;
    int err_ = -1;
};
