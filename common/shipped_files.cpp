#include "common/shipped_files.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string FindShippedFileFrom(const std::string& programDir, std::string_view installed,
                                std::string_view inBuildTree) {
    const fs::path parent = fs::path(programDir).parent_path();
    const fs::path candidates[] = {parent / "share" / "corvane" / installed, parent / inBuildTree};
    for (const fs::path& candidate : candidates) {
        std::error_code error;
        if (fs::is_regular_file(candidate, error)) return candidate.lexically_normal().string();
    }
    return {};
}

std::string FindShippedFile(std::string_view installed, std::string_view inBuildTree) {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return FindShippedFileFrom(program.parent_path().string(), installed, inBuildTree);
}
