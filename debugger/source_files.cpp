#include "debugger/source_files.h"

#include <fstream>
#include <sys/stat.h>

namespace {

std::string_view BaseName(std::string_view name) {
    return name.substr(name.find_last_of('/') + 1);
}

bool IsRegularFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

SourceFiles::SourceFiles(std::vector<std::string> folders, const std::string& romPath)
    : folders_(std::move(folders)) {
    size_t slash = romPath.find_last_of('/');
    folders_.push_back(slash == std::string::npos ? "." : romPath.substr(0, slash + 1));
    folders_.push_back(".");
}

std::optional<std::string> SourceFiles::Find(std::string_view name) const {
    std::string_view base = BaseName(name);
    if (base.empty() || base == "." || base == "..") return std::nullopt;
    for (const std::string& folder : folders_) {
        std::string path = folder;
        if (!path.empty() && path.back() != '/') path += '/';
        path += base;
        if (IsRegularFile(path)) return path;
    }
    return std::nullopt;
}

const std::vector<std::string>* SourceFiles::Lines(std::string_view name) {
    std::string base(BaseName(name));
    auto found = cache_.find(base);
    if (found == cache_.end()) {
        std::optional<std::vector<std::string>> lines;
        if (std::optional<std::string> path = Find(base)) {
            std::ifstream in(*path);
            if (in) {
                lines.emplace();
                for (std::string text; std::getline(in, text);) {
                    if (!text.empty() && text.back() == '\r') text.pop_back();
                    lines->push_back(std::move(text));
                }
            }
        }
        found = cache_.emplace(base, std::move(lines)).first;
    }
    return found->second ? &*found->second : nullptr;
}

std::optional<std::string> SourceFiles::Line(std::string_view name, uint32_t line) {
    const std::vector<std::string>* lines = Lines(name);
    if (!lines || line == 0 || line > lines->size()) return std::nullopt;
    return (*lines)[line - 1];
}
