// The COFF debugging-information reader against the cross toolchain's own reading of every
// firmware (h8300-hms-objdump -l -d for the lines, -g for functions, variables and structs), and
// the types, scopes and line lookups of the two-file test program at -O0 and -O2.

#include "debugger/debug_info.h"
#include "tests/debugger/objdump_listing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

std::vector<std::string> FirmwareCoffFiles() {
    std::vector<std::string> files;
    std::ifstream list(FIRMWARE_COFF_LIST);
    for (std::string file; std::getline(list, file);)
        if (!file.empty()) files.push_back(file);
    return files;
}

DebugInfo Read(const std::string& coff) {
    std::string error;
    std::optional<DebugInfo> info = ReadCoffDebugInfoFile(coff, &error);
    EXPECT_TRUE(info) << error;
    return info ? std::move(*info) : DebugInfo();
}

std::string Plain(std::string name) {
    return !name.empty() && name[0] == '_' ? name.substr(1) : name;
}

// objdump -l -d: each "FILE:LINE" line and the address of the instruction after it.
std::map<uint32_t, std::string> ObjdumpLineMarks(const std::string& coff) {
    std::map<uint32_t, std::string> marks;
    std::istringstream out(disasmtest::ObjdumpOutput("-l -d " + coff));
    std::string pending;
    for (std::string line; std::getline(out, line);) {
        unsigned address;
        char file[128];
        unsigned number;
        if (std::sscanf(line.c_str(), "%127[^:/ ]:%u", file, &number) == 2 &&
            line.find('\t') == std::string::npos && line.find(".c:") != std::string::npos) {
            pending = line;
        } else if (!pending.empty() && std::sscanf(line.c_str(), " %x:\t", &address) == 1) {
            marks[address] = pending;
            pending.clear();
        }
    }
    return marks;
}

TEST(DebugInfo, LinesAgreeWithObjdumpOnEveryFirmware) {
    int checked = 0;
    for (const std::string& coff : FirmwareCoffFiles()) {
        SCOPED_TRACE(coff);
        DebugInfo info = Read(coff);
        std::map<uint32_t, std::string> marks = ObjdumpLineMarks(coff);
        for (const auto& [address, mark] : marks) {
            EXPECT_EQ(info.DescribePosition(address), mark) << std::hex << address;
            ++checked;
        }
        // Each place where the line changes is one objdump marks.
        for (size_t i = 0; i < info.lines.size(); ++i) {
            const DebugLine& l = info.lines[i];
            bool changes = i == 0 || info.lines[i - 1].function != l.function ||
                           info.lines[i - 1].line != l.line;
            if (changes) {
                EXPECT_TRUE(marks.count(l.address)) << std::hex << l.address;
            }
        }
    }
    EXPECT_GT(checked, 500);
}

// objdump -g, per function: its range, the line entries, the arguments and locals with their
// locations; per file and global: the variables and the structs with their members.
struct ObjdumpDebug {
    std::set<std::string> functions; // "name start end"
    std::set<std::string> lines;     // "file:line@addr"
    std::set<std::string> variables; // "function/name=location" ("-" for file level)
    std::set<std::string> structs;   // "tag size: member@bitpos ..."
};

ObjdumpDebug ParseObjdumpDebug(const std::string& coff) {
    ObjdumpDebug d;
    std::istringstream out(disasmtest::ObjdumpOutput("-g " + coff));
    std::string function = "-", pendingName, structText;
    std::vector<std::string> pendingArgs;
    for (std::string line; std::getline(out, line);) {
        char name[128], file[128];
        unsigned a, b;
        if (line.rfind("struct ", 0) == 0 && line.find("{ /* size") != std::string::npos) {
            std::sscanf(line.c_str(), "struct %127s { /* size %u", name, &a);
            structText = Plain(name) + " " + std::to_string(a) + ":";
        } else if (!structText.empty() && line == "};") {
            d.structs.insert(structText);
            structText.clear();
        } else if (!structText.empty()) {
            size_t pos = line.find(" /* bit");
            size_t start = line.rfind(' ', pos - 1) + 1;
            std::string member = line.substr(start, pos - 1 - start + 1);
            member = member.substr(member.find_first_not_of('*'));
            member = member.substr(0, member.find('['));
            if (!member.empty() && member.back() == ';') member.pop_back();
            std::sscanf(line.c_str() + line.find("bitpos "), "bitpos %u", &a);
            structText += " " + Plain(member) + "@" + std::to_string(a);
        } else if (line.rfind("{ /* 0x", 0) == 0) {
            std::sscanf(line.c_str(), "{ /* 0x%x", &a);
            d.functions.insert(pendingName + " " + std::to_string(a));
            function = pendingName;
            for (const std::string& arg : pendingArgs)
                d.variables.insert(function + "/" + arg);
        } else if (line.rfind("} /* 0x", 0) == 0) {
            function = "-";
        } else if (std::sscanf(line.c_str(), " /* file %127s line %u addr 0x%x", file, &a, &b) ==
                   3) {
            d.lines.insert(std::string(file) + ":" + std::to_string(a) + "@" + std::to_string(b));
        } else if (!line.empty() && line.back() == ')' && line.find(" (") != std::string::npos &&
                   line.find(';') == std::string::npos) {
            // "TYPE _name (ARGS)": the arguments "TYPE _arg /* 0xLOC */", comma separated.
            size_t open = line.find(" (");
            size_t nameStart = line.rfind(' ', open - 1) + 1;
            pendingName = Plain(line.substr(nameStart, open - nameStart));
            pendingName = pendingName.substr(pendingName.find_first_not_of('*'));
            pendingName = Plain(pendingName);
            pendingArgs.clear();
            std::string args = line.substr(open + 2);
            for (size_t at = 0; (at = args.find(" /* 0x", at)) != std::string::npos; at += 6) {
                size_t s = args.rfind(' ', at - 1) + 1;
                std::string arg = args.substr(s, at - s);
                arg = Plain(arg.substr(arg.find_first_not_of('*')));
                std::sscanf(args.c_str() + at, " /* 0x%x", &a);
                pendingArgs.push_back(arg + "=" + std::to_string(int32_t(a)));
            }
        } else if (size_t at = line.find(" /* 0x"); at != std::string::npos && line.back() == ';') {
            size_t end = at;
            std::string decl = line.substr(0, end);
            if (decl.back() == ']') decl = decl.substr(0, decl.find('['));
            size_t s = decl.find_last_of(" *") + 1;
            std::string var = Plain(decl.substr(s));
            std::sscanf(line.c_str() + at, " /* 0x%x", &a);
            if (line.find("void ") == 0) continue; // a linker label
            if (line.find("(*") != std::string::npos) {
                // "int (*_g_fn) (...) /* 0x.. */": the name sits in the parentheses.
                size_t p = line.find("(*") + 2;
                var = Plain(line.substr(p, line.find_first_of(")[", p) - p));
            }
            d.variables.insert(function + "/" + var + "=" + std::to_string(int32_t(a)));
        }
    }
    return d;
}

TEST(DebugInfo, FunctionsVariablesAndStructsAgreeWithObjdumpOnEveryFirmware) {
    for (const std::string& coff : FirmwareCoffFiles()) {
        SCOPED_TRACE(coff);
        DebugInfo info = Read(coff);
        ObjdumpDebug expected = ParseObjdumpDebug(coff);
        ObjdumpDebug ours;
        for (size_t i = 0; i < info.functions.size(); ++i) {
            const DebugFunction& f = info.functions[i];
            ours.functions.insert(f.name + " " + std::to_string(f.start));
            for (const DebugVariable& v : f.arguments)
                ours.variables.insert(f.name + "/" + v.name + "=" + std::to_string(v.location));
            for (const DebugVariable& v : f.locals)
                ours.variables.insert(f.name + "/" + v.name + "=" + std::to_string(v.location));
        }
        // objdump lists the entries after the one that names the function (its first line).
        std::set<int> named;
        for (const DebugLine& l : info.lines)
            if (!named.insert(l.function).second)
                ours.lines.insert(info.files[size_t(l.file)] + ":" + std::to_string(l.line) + "@" +
                                  std::to_string(l.address));
        for (const DebugVariable& v : info.globals)
            ours.variables.insert("-/" + v.name + "=" + std::to_string(v.location));
        for (const DebugType& t : info.types) {
            if (t.kind != DebugType::Kind::Struct || t.name.empty()) continue;
            std::string text = t.name + " " + std::to_string(t.size) + ":";
            for (const DebugType::Member& m : t.members)
                text += " " + m.name + "@" + std::to_string(m.bitSize ? m.bitOffset : m.offset * 8);
            ours.structs.insert(text);
        }
        EXPECT_EQ(ours.functions, expected.functions);
        EXPECT_EQ(ours.lines, expected.lines);
        EXPECT_EQ(ours.variables, expected.variables);
        EXPECT_EQ(ours.structs, expected.structs);
    }
}

class SourceProgram : public testing::TestWithParam<const char*> {};

TEST_P(SourceProgram, TypesOfEveryKind) {
    DebugInfo info = Read(GetParam());
    ASSERT_EQ(info.files.size() >= 2, true);
    EXPECT_EQ(info.files[0], "main.c");
    EXPECT_EQ(info.files[1], "shapes.c");
    const std::pair<const char*, const char*> kTypes[] = {
        {"g_pt", "struct point"},
        {"g_count", "int"},
        {"g_neg", "char"}, // COFF has no "signed char"
        {"g_arr", "short [5]"},
        {"g_color", "enum color"},
        {"g_letter", "char"},
        {"g_ptr", "struct point *"},
        {"g_matrix", "unsigned char [2][3]"},
        {"g_word", "union word"},
        {"g_fn", "int (*)()"},
        {"g_big", "unsigned long"},
        {"g_results", "long [3]"},
        {"s_ticks", "unsigned short"},
        {"g_box", "struct shape"},
    };
    uint32_t mainPc = info.FindFunction("main")->start;
    for (const auto& [name, type] : kTypes) {
        const DebugVariable* v = info.FindVariable(name, mainPc);
        ASSERT_NE(v, nullptr) << name;
        EXPECT_EQ(info.TypeName(v->type), type) << name;
        EXPECT_EQ(v->storage, DebugVariable::Storage::Static);
    }
    // A file static of shapes.c is not visible from main.c.
    EXPECT_EQ(info.FindVariable("s_table", mainPc), nullptr);
    const DebugFunction* checksum = info.FindFunction("checksum");
    ASSERT_NE(checksum, nullptr);
    const DebugVariable* table = info.FindVariable("s_table", checksum->start);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(info.TypeName(table->type), "unsigned char [4]");

    const DebugType& shape = info.types[size_t(info.FindVariable("g_box", mainPc)->type)];
    ASSERT_EQ(shape.members.size(), 4u);
    const char* kMembers[][2] = {{"name", "char [6]"},
                                 {"color", "enum color"},
                                 {"corners", "struct point [2]"},
                                 {"next", "struct shape *"}};
    const uint32_t kOffsets[] = {0, 6, 8, 16};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shape.members[i].name, kMembers[i][0]);
        EXPECT_EQ(info.TypeName(shape.members[i].type), kMembers[i][1]);
        EXPECT_EQ(shape.members[i].offset, kOffsets[i]);
    }
    EXPECT_EQ(shape.size, 20u);
    const DebugType& color = info.types[size_t(info.FindVariable("g_color", mainPc)->type)];
    ASSERT_EQ(color.enumerators.size(), 3u);
    EXPECT_EQ(color.enumerators[2].name, "BLUE");
    EXPECT_EQ(color.enumerators[2].value, 6);
    bool pointT = false;
    for (const auto& [name, type] : info.typedefs)
        if (name == "point_t") pointT = info.TypeName(type) == "struct point";
    EXPECT_TRUE(pointT);

    // Arguments in order; the fourth long of sum_four is passed on the stack.
    const DebugFunction* sum = info.FindFunction("sum_four");
    ASSERT_NE(sum, nullptr);
    ASSERT_EQ(sum->arguments.size(), 4u);
    EXPECT_EQ(sum->arguments[3].name, "d");
    EXPECT_EQ(sum->arguments[3].storage, DebugVariable::Storage::Frame);
    EXPECT_GT(sum->arguments[3].location, 0);
    EXPECT_EQ(info.TypeName(sum->type), "long ()");
    const DebugVariable* calls = info.FindVariable("calls", sum->start);
    ASSERT_NE(calls, nullptr);
    EXPECT_EQ(calls->storage, DebugVariable::Storage::Static);
    EXPECT_EQ(info.FindVariable("calls", mainPc), nullptr);
}

TEST_P(SourceProgram, LinesAndBreakAddresses) {
    DebugInfo info = Read(GetParam());
    const DebugFunction* fact = info.FindFunction("fact");
    ASSERT_NE(fact, nullptr);
    EXPECT_EQ(info.files[size_t(fact->file)], "main.c");
    EXPECT_EQ(fact->line, 21u);
    EXPECT_EQ(info.DescribePosition(fact->start), "main.c:21");
    int main = info.FindFile("main.c");
    EXPECT_EQ(info.FindFile("some/folder/main.c"), main);
    EXPECT_EQ(info.FindFile("other.c"), -1);
    // Line 23 (the return in fact) has code; line 19 (a declaration) moves to fact's first line.
    uint32_t actual = 0;
    std::vector<uint32_t> at = info.AddressesOfLine(main, 23, &actual);
    ASSERT_FALSE(at.empty());
    EXPECT_EQ(actual, 23u);
    for (uint32_t address : at)
        EXPECT_EQ(info.DescribePosition(address), "main.c:23");
    at = info.AddressesOfLine(main, 19, &actual);
    EXPECT_EQ(actual, 21u);
    EXPECT_TRUE(info.AddressesOfLine(main, 1000).empty());
    // Breaking on a function skips its prologue to the first line of its body.
    std::optional<uint32_t> body = info.BreakAddressOf(*fact);
    ASSERT_TRUE(body);
    EXPECT_GT(*body, fact->start);
    EXPECT_EQ(info.FunctionAt(*body), fact);
    EXPECT_EQ(info.FunctionAt(0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(O0AndO2, SourceProgram,
                         testing::Values(SOURCEDEBUG_O0_COFF, SOURCEDEBUG_O2_COFF));

TEST(DebugInfo, AFileWithoutDebuggingInformationGivesNone) {
    // The hand-written assembly test program has labels but no C debugging information; only
    // the runtime's C functions linked with it have.
    DebugInfo info = Read(INSTRUCTION_FORMS_COFF);
    for (const DebugFunction& f : info.functions)
        EXPECT_EQ(info.files[size_t(f.file)], "string.c");
    std::string error;
    EXPECT_FALSE(ReadCoffDebugInfo(std::vector<uint8_t>(10), &error));
    EXPECT_EQ(error, "too short for a COFF file header");
    EXPECT_FALSE(ReadCoffDebugInfoFile("/nonexistent.coff", &error));
    EXPECT_EQ(error, "cannot open /nonexistent.coff");
}

} // namespace
