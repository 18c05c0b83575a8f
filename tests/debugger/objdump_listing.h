#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace disasmtest {

// One instruction as h8300-hms-objdump lists it: its address, its length (the bytes of its
// continuation lines included) and its text with white space normalised.
struct ObjdumpLine {
    uint32_t address;
    int length;
    std::string text;
};

// Runs h8300-hms-objdump with `arguments` (after "-m h8300h -z") and returns what it prints.
// Fails the calling test when the program cannot be run.
std::string ObjdumpOutput(const std::string& arguments);

// The same, with the disassembly parsed.
std::vector<ObjdumpLine> RunObjdump(const std::string& arguments);

// Trailing white space removed, every other run of white space made one space: objdump ends an
// operand-less mnemonic with a tab, and we do not.
std::string NormaliseSpace(const std::string& text);

} // namespace disasmtest
