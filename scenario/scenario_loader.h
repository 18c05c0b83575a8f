#pragma once

#include "scenario/scenario.h"

#include <optional>
#include <string>

class SymbolTable;

// Reads a scenario file (YAML):
//
//   name: switches and echo
//   version: 1
//   steps:
//     - wait-serial: "P4=F0"        # or { text: ..., channel: 0|1, timeout: 500ms }
//     - set-control: { part-id: sw1, control: pressed, value: 1 }
//     ...
//
// Everything is checked here, before anything runs: an unknown step, key, part or control, a
// bad value or a YAML syntax error gives nothing and "FILE:LINE:COLUMN: reason" in `error`.
std::optional<Scenario> LoadScenarioFile(const std::string& path, std::string& error);
// The same for text already read; `file` names it in messages.
std::optional<Scenario> LoadScenarioText(const std::string& text, const std::string& file,
                                         std::string& error);

// An emulated time such as "500ms", "20 us", "1.5s" in nanoseconds; nothing for anything else.
std::optional<uint64_t> ParseEmulatedTime(const std::string& text);

// Gives each expect-memory step that names a symbol its address from `symbols` (null when the
// ROM has none). False, with "FILE:LINE:COLUMN: reason" in `error`, for a symbol not there.
bool ResolveScenarioSymbols(Scenario& scenario, const SymbolTable* symbols,
                            const std::string& symbolsNote, std::string& error);
