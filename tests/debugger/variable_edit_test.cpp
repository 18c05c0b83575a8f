// What a variables window does with a value, on the source-level debugging firmware stopped in
// checksum (shapes.c:28): its parts to expand, hexadecimal text, and changing it in place, in
// memory and in a register, with the refusals a user meets.

#include "core/h83048f.h"
#include "debugger/coff_symbols.h"
#include "debugger/debug_info.h"
#include "debugger/expression.h"
#include "debugger/machine_memory.h"
#include "loader/srecord_loader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Each instance takes the path of an S-record image. The COFF debug data comes from the path
// CoffPathBeside derives from that image path, so each build is checked against its own symbols
// and code.
class VariableEditTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        std::string error;
        // The debug data is read first so that the breakpoint line can be resolved. On failure the
        // assertion prints the reader's message from `error`, and SetUp stops.
        std::optional<DebugInfo> info = ReadCoffDebugInfoFile(CoffPathBeside(GetParam()), &error);
        ASSERT_TRUE(info) << error;
        debug = std::move(*info);
        mpu = std::make_unique<H83048F>(16.0);
        ASSERT_TRUE(LoadRomFile(GetParam(), mpu->GetMemoryImage()));
        mpu->MaximumSpeed = true;
        mpu->Reset();
        const std::vector<uint32_t> line = debug.AddressesOfLine(debug.FindFile("shapes.c"), 28);
        ASSERT_EQ(line.size(), 1u);
        mpu->Debug.breakpoints.Add(line[0]);
        // Runs at most 100 slices and stops as soon as the core records any stop reason. The
        // assertion after the loop proves that the stop is at the breakpoint, with PC masked to
        // the address width.
        for (int slice = 0; slice < 100 && mpu->LastStop == StopReason::None; ++slice)
            mpu->RunSlice(20, false);
        ASSERT_EQ(mpu->PC & mpu->AddressMask, line[0]);
    }

    // Both helpers evaluate in the frame the core is stopped in and read memory through
    // MachineMemory. Inspect also yields the type, editability and parts, and `hex` switches its
    // text to hexadecimal.
    InspectedValue Inspect(const std::string& expression, bool hex = false) const {
        return InspectExpression(expression, debug, nullptr, MachineMemory(*mpu),
                                 CurrentFrame(*mpu), hex);
    }
    std::string Print(const std::string& expression) const {
        return EvaluateExpression(expression, debug, nullptr, MachineMemory(*mpu),
                                  CurrentFrame(*mpu))
            .text;
    }
    // Assigns and stores as the window does; "" or the reason it was refused.
    std::string Set(const std::string& target, const std::string& value) {
        // Checking and storing are separate steps. Only an assignment that AssignExpression marks
        // ok reaches StoreAssignment, so a refused expression writes nothing. Both kinds of
        // refusal come back as one string.
        const Assignment a = AssignExpression(target, value, debug, nullptr, MachineMemory(*mpu),
                                              CurrentFrame(*mpu));
        return a.ok ? StoreAssignment(*mpu, a) : a.error;
    }

    DebugInfo debug;
    std::unique_ptr<H83048F> mpu;
};

// Aggregates such as struct point and arrays are not editable as a whole, but they list one part
// per member or element. Pointers are editable and list their dereference. &g_count lists one part
// but is not editable, since it is no lvalue.
TEST_P(VariableEditTest, PartsOfStructuresArraysAndPointers) {
    struct Case {
        const char* expression;
        const char* type;
        std::vector<std::pair<std::string, std::string>> parts; // label, expression
        bool editable;
    };
    const Case cases[] = {
        {"g_pt", "struct point", {{"x", "g_pt.x"}, {"y", "g_pt.y"}}, false},
        {"g_arr",
         "short [5]",
         {{"[0]", "g_arr[0]"},
          {"[1]", "g_arr[1]"},
          {"[2]", "g_arr[2]"},
          {"[3]", "g_arr[3]"},
          {"[4]", "g_arr[4]"}},
         false},
        {"g_ptr", "struct point *", {{"*g_ptr", "*g_ptr"}}, true},
        {"*g_ptr", "struct point", {{"x", "(*g_ptr).x"}, {"y", "(*g_ptr).y"}}, false},
        {"g_matrix[1]",
         "unsigned char [3]",
         {{"[0]", "g_matrix[1][0]"}, {"[1]", "g_matrix[1][1]"}, {"[2]", "g_matrix[1][2]"}},
         false},
        {"g_box.corners[1].y", "int", {}, true},
        {"g_count", "int", {}, true},
        {"g_fn", "int (*)()", {}, true},
        {"&g_count", "int *", {{"*&g_count", "*(&g_count)"}}, false},
        {"length", "unsigned char", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        const InspectedValue v = Inspect(c.expression);
        ASSERT_TRUE(v.ok) << v.text;
        EXPECT_EQ(v.type, c.type);
        EXPECT_EQ(v.editable, c.editable);
        // Parts are compared as an ordered list of label and expression pairs, so their order
        // counts.
        std::vector<std::pair<std::string, std::string>> parts;
        for (const InspectedValue::Part& p : v.parts)
            parts.emplace_back(p.label, p.expression);
        EXPECT_EQ(parts, c.parts);
        // Every part evaluates on its own.
        for (const InspectedValue::Part& p : v.parts)
            EXPECT_TRUE(Inspect(p.expression).ok) << p.expression;
    }
    EXPECT_FALSE(Inspect("g_nosuch").ok);
}

// Hexadecimal shows the bits in the type's width. g_neg, which is -4 in a 1-byte char, gives 0xfc,
// and the short -3 in g_arr gives 0xfffd. The enum g_color shows a number rather than a name.
TEST_P(VariableEditTest, HexadecimalAsPrintSlashXWritesIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"g_count", "0x2e"},
        {"g_neg", "0xfc"},
        {"g_letter", "0x41"},
        {"g_color", "0x6"},
        {"g_arr", "{0xfffd, 0xfffe, 0x1, 0x6, 0xd}"},
        {"g_pt", "{x = 0x3, y = 0xfffc}"},
        {"g_big", "0x12345678"},
    };
    for (const auto& [expression, text] : cases)
        EXPECT_EQ(Inspect(expression, true).text, text) << expression;
    // Without hex, g_letter keeps its character text, which the hexadecimal form drops.
    EXPECT_EQ(Inspect("g_letter").text, "65 'A'");
}

// Cases run in order and build on each other. g_ptr->x writes through g_ptr while it still points
// at g_pt, so g_pt.x prints 32767 at the end. g_neg = g_pt.y reads the -7 stored earlier; as a
// char it prints '\371', octal 249, which is 256 - 7.
TEST_P(VariableEditTest, ChangingValuesInMemoryAndInRegisters) {
    struct Case {
        const char* target;
        const char* value;
        const char* printed; // the target printed afterwards; null: the value as printed
    };
    const Case cases[] = {
        {"g_count", "100", "100"},
        {"g_pt.y", "-7", "-7"},
        {"g_ptr->x", "0x7fff", "32767"},
        {"g_arr[4]", "-32768", "-32768"},
        {"g_color", "RED", "RED"},
        {"g_letter", "'Z'", "90 'Z'"},
        {"g_neg", "g_pt.y", "-7 '\\371'"},
        {"g_big", "0xffffffff", "4294967295"},
        {"g_matrix[1][2]", "255", "255 '\\377'"},
        {"g_ptr", "&g_box.corners[1]", nullptr},
        {"length", "2", "2 '\\002'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // The expected text is taken before the assignment. For g_ptr it is how &g_box.corners[1]
        // prints, which g_ptr must print afterwards.
        const std::string expected = c.printed ? c.printed : Print(c.value);
        ASSERT_EQ(Set(c.target, c.value), "");
        EXPECT_EQ(Print(c.target), expected);
    }
    // A register variable (O2: the argument `length` lives in r4l): the register itself.
    const DebugVariable* length = debug.FindVariable("length", mpu->PC & mpu->AddressMask);
    ASSERT_NE(length, nullptr);
    // The register check runs only where the variable's storage is Register. The low byte of that
    // ER register must then hold the 2 assigned to `length`.
    if (length->storage == DebugVariable::Storage::Register) {
        EXPECT_EQ(mpu->ER[length->location] & 0xFF, 2u);
    }
    // The neighbours of what was written are untouched.
    EXPECT_EQ(Print("g_pt.x"), "32767");
    // g_arr keeps -3, -2, 1 and 6 (0xfffd, 0xfffe, 0x1, 0x6 in hex) and only element 4 changed. In
    // g_matrix only row 1, column 2 became 255.
    EXPECT_EQ(Print("g_arr"), "{-3, -2, 1, 6, -32768}");
    EXPECT_EQ(Print("g_matrix"), R"({"\001\002\003", "\004\005\377"})");
}

// Every refusal leaves its target as it was: g_count still prints 46 (0x2e) and g_neg prints -4
// (0xfc). Range messages name the type and its size, since 300 exceeds a 1-byte char and 70000
// exceeds a 2-byte int.
TEST_P(VariableEditTest, RefusalsNameTheReason) {
    struct Case {
        const char* target;
        const char* value;
        const char* error;
    };
    const Case refusals[] = {
        {"g_pt", "1",
         "A value of type `struct point' cannot be changed as a whole; change its parts."},
        {"g_neg", "300", "300 does not fit in char (1 byte)."},
        {"g_count", "70000", "70000 does not fit in int (2 bytes)."},
        {"g_count", "nosuch", "No symbol \"nosuch\" in current context."},
        {"g_count", "g_pt", "Invalid cast."},
        {"g_count", "1 +", "A syntax error in expression, near `+'."},
        {"g_letter", "'ab'", "Unmatched single quote."},
        {"&g_count", "1", "Left operand of assignment is not an lvalue."},
        {"g_nosuch", "1", "No symbol \"g_nosuch\" in current context."},
    };
    for (const Case& c : refusals)
        EXPECT_EQ(Set(c.target, c.value), c.error) << c.target << " = " << c.value;
    EXPECT_EQ(Print("g_count"), "46");
    EXPECT_EQ(Print("g_neg"), "-4 '\\374'");

    // Memory the firmware cannot write: the ROM (where the vector table lies) and no memory.
    Assignment rom;
    // The assignment is built by hand so that StoreAssignment's own checks run without
    // AssignExpression. Reading the word before and after shows that the ROM refusal writes
    // nothing.
    rom.ok = true;
    rom.address = 0x000010;
    rom.bytes = {0x12, 0x34};
    const uint16_t before = mpu->Read16(0x10);
    EXPECT_EQ(StoreAssignment(*mpu, rom), "Cannot write to address 0x10: it is in the ROM.");
    EXPECT_EQ(mpu->Read16(0x10), before);
    Assignment nowhere = rom;
    nowhere.address = 0x080000;
    EXPECT_EQ(StoreAssignment(*mpu, nowhere), "Cannot access memory at address 0x80000");
}

// Both builds run every test, and the name generator labels them O0 and O2 by index.
INSTANTIATE_TEST_SUITE_P(Builds, VariableEditTest,
                         ::testing::Values(SOURCEDEBUG_MOT, SOURCEDEBUG_O2_MOT),
                         [](const auto& info) { return info.index == 0 ? "O0" : "O2"; });

} // namespace
