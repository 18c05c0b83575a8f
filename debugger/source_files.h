#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The firmware's source files, found by the base names the debugging information gives: in the
// folders the user set (in their order), then the ROM's folder, then the current folder. Only
// the base name of a requested name is used, so a name from the COFF file never reaches outside
// these folders. Files are read once and kept.
class SourceFiles {
  public:
    SourceFiles(std::vector<std::string> folders, const std::string& romPath);

    // The path of the file, or nullopt when no folder holds it.
    std::optional<std::string> Find(std::string_view name) const;
    // Line `line` (1 for the first) of the file without its line end; nullopt when the file is
    // not found or shorter.
    std::optional<std::string> Line(std::string_view name, uint32_t line);
    // All lines of the file, or null when it is not found.
    const std::vector<std::string>* Lines(std::string_view name);

  private:
    std::vector<std::string> folders_;
    std::map<std::string, std::optional<std::vector<std::string>>, std::less<>> cache_;
};
