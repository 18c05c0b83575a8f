#pragma once

#include <string>
#include <string_view>

// Finds a file that ships with the programs, relative to the running program, so that neither
// an installed program nor one in the build folder needs a path compiled in:
//   installed:        <prefix>/bin/<program>  ->  <prefix>/share/corvane/<installed>
//   in the build tree: <build>/<dir>/<program> ->  <build>/<inBuildTree>
// Returns the first of the two that exists, or an empty string.
std::string FindShippedFile(std::string_view installed, std::string_view inBuildTree);

// The same search from a given program folder (what the running program's folder is above).
std::string FindShippedFileFrom(const std::string& programDir, std::string_view installed,
                                std::string_view inBuildTree);
