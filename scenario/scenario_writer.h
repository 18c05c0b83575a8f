#pragma once

#include "scenario/scenario.h"

#include <string>

// A scenario as the YAML text that LoadScenarioText reads back into the same steps (a recorded
// session is saved this way). Times are written exactly, to the nanosecond.
std::string ScenarioYaml(const Scenario& scenario);

// An emulated time as the loader reads it: "20ms", "150us" or "1234.563us".
std::string EmulatedTimeText(uint64_t nanoseconds);
