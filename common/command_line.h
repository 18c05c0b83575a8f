#pragma once

#include <optional>

// The version that every program of the project reports.
inline constexpr char kProgramVersion[] = "1.0";

// Answers the two options a command-line user tries first, before the program starts anything
// else (so that they work without a display): "--help" or "-h" prints `usage` on standard
// output, "--version" prints "<program> <version>". Returns the exit status, 0, when it
// answered one of them; nothing otherwise.
std::optional<int> AnswerHelpOrVersion(int argc, char** argv, const char* program,
                                       const char* usage);
