#include "debugger/debug_info.h"

#include <algorithm>

const DebugFunction* DebugInfo::FunctionAt(uint32_t address) const {
    auto after = std::upper_bound(functions.begin(), functions.end(), address,
                                  [](uint32_t a, const DebugFunction& f) { return a < f.start; });
    if (after == functions.begin()) return nullptr;
    const DebugFunction& f = *(after - 1);
    return address < f.end ? &f : nullptr;
}

const DebugFunction* DebugInfo::FindFunction(std::string_view name) const {
    for (const DebugFunction& f : functions)
        if (f.name == name) return &f;
    return nullptr;
}

const DebugLine* DebugInfo::LineAt(uint32_t address) const {
    const DebugFunction* function = FunctionAt(address);
    if (!function) return nullptr;
    auto after = std::upper_bound(lines.begin(), lines.end(), address,
                                  [](uint32_t a, const DebugLine& l) { return a < l.address; });
    if (after == lines.begin()) return nullptr;
    const DebugLine& line = *(after - 1);
    if (line.address < function->start) return nullptr;
    return &line;
}

std::optional<SourcePosition> DebugInfo::PositionAt(uint32_t address) const {
    const DebugLine* line = LineAt(address);
    if (!line) return std::nullopt;
    return SourcePosition{line->file, line->line};
}

int DebugInfo::FindFile(std::string_view name) const {
    name = name.substr(name.find_last_of('/') + 1);
    for (size_t i = 0; i < files.size(); ++i)
        if (files[i] == name) return int(i);
    return -1;
}

std::vector<uint32_t> DebugInfo::AddressesOfLine(int file, uint32_t line,
                                                 uint32_t* actualLine) const {
    uint32_t best = 0;
    for (const DebugLine& l : lines)
        if (l.file == file && l.line >= line && (best == 0 || l.line < best)) best = l.line;
    std::vector<uint32_t> addresses;
    if (best == 0) return addresses;
    // Lines are sorted by address: the first of each function is its lowest.
    std::vector<int> seen;
    for (const DebugLine& l : lines) {
        if (l.file != file || l.line != best) continue;
        if (std::find(seen.begin(), seen.end(), l.function) != seen.end()) continue;
        seen.push_back(l.function);
        addresses.push_back(l.address);
    }
    if (actualLine) *actualLine = best;
    return addresses;
}

std::optional<uint32_t> DebugInfo::BreakAddressOf(const DebugFunction& function) const {
    int index = int(&function - functions.data());
    for (const DebugLine& l : lines)
        if (l.function == index && l.address > function.start) return l.address;
    return function.start;
}

const DebugVariable* DebugInfo::FindVariable(std::string_view name, uint32_t pc) const {
    if (const DebugFunction* f = FunctionAt(pc)) {
        // The innermost scope is the one that starts last.
        const DebugVariable* found = nullptr;
        for (const DebugVariable& v : f->locals)
            if (v.name == name && pc >= v.scopeStart && pc < v.scopeEnd &&
                (!found || v.scopeStart >= found->scopeStart))
                found = &v;
        if (found) return found;
        for (const DebugVariable& v : f->arguments)
            if (v.name == name) return &v;
    }
    const DebugFunction* f = FunctionAt(pc);
    int file = f ? f->file : -1;
    for (const DebugVariable& v : globals)
        if (v.name == name && v.file >= 0 && v.file == file) return &v;
    for (const DebugVariable& v : globals)
        if (v.name == name && v.file < 0) return &v;
    return nullptr;
}

std::string DebugInfo::DescribePosition(uint32_t address) const {
    const DebugLine* line = LineAt(address);
    if (!line || line->file < 0) return "";
    return files[size_t(line->file)] + ":" + std::to_string(line->line);
}

namespace {

std::string Declarator(const DebugInfo& info, int type, const std::string& inner, int depth) {
    if (type < 0 || size_t(type) >= info.types.size() || depth > 16)
        return "?" + (inner.empty() ? "" : " " + inner);
    const DebugType& t = info.types[size_t(type)];
    auto wrapped = [&] { return !inner.empty() && inner[0] == '*' ? "(" + inner + ")" : inner; };
    switch (t.kind) {
    case DebugType::Kind::Pointer: return Declarator(info, t.target, "*" + inner, depth + 1);
    case DebugType::Kind::Array:
        return Declarator(info, t.target, wrapped() + "[" + std::to_string(t.count) + "]",
                          depth + 1);
    case DebugType::Kind::Function: return Declarator(info, t.target, wrapped() + "()", depth + 1);
    default: break;
    }
    std::string base = t.name;
    if (t.kind == DebugType::Kind::Struct) base = "struct " + (t.name.empty() ? "{...}" : t.name);
    if (t.kind == DebugType::Kind::Union) base = "union " + (t.name.empty() ? "{...}" : t.name);
    if (t.kind == DebugType::Kind::Enum) base = "enum " + (t.name.empty() ? "{...}" : t.name);
    return inner.empty() ? base : base + " " + inner;
}

} // namespace

std::string DebugInfo::TypeName(int type, const std::string& declarator) const {
    return Declarator(*this, type, declarator, 0);
}
