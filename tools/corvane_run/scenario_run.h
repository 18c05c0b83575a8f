#pragma once

#include "tools/corvane_run/run_options.h"

// corvane-run's scenario mode: loads every scenario file (and the scenario of --expect-serial
// or --fail-serial), then runs each from a fresh reset of the ROM, printing TAP on standard
// output and writing the JUnit report if asked. Returns the exit status: 0 when every step
// passed, 1 when a step failed, 2 for a file that cannot be read or refused.
int RunScenarioOptions(const RunOptions& options);
