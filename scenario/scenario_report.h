#pragma once

#include "scenario/scenario_runner.h"

#include <string>
#include <vector>

// Reports of scenario runs in the formats CI systems read.

// TAP (Test Anything Protocol): the plan line "1..N" for N steps in all.
std::string TapPlan(size_t steps);
// A comment naming the scenario, then one line per step, numbered on from `number`:
//   ok 3 - wait-serial "P4=E0 P2=FF" (12.480 ms)
//   not ok 4 - expect-lcd line 1 "HELLO": line 1 is "HELLQ"
//   ok 5 - delay 20 ms # SKIP not run after a failed step
std::string TapLines(const ScenarioResult& result, size_t& number);

// JUnit XML: one test suite named `suite` (the ROM), one test case per scenario, a failed
// scenario's failing step in its failure message; every step's TAP line in system-out. Times
// are the emulated seconds, so the report is the same on every run.
std::string JUnitReport(const std::vector<ScenarioResult>& results, const std::string& suite);
