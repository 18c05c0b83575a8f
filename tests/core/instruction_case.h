#pragma once

// Table-driven instruction tests: one row gives the instruction bytes, the machine state before,
// the state expected after and the cost. Every register not named keeps a distinctive sentinel
// value, so a write to the wrong register or to the wrong part of one shows up.

#include "tests/core/core_fixture.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace coretest {

struct RegValue {
    int n; // ER0 to ER7
    uint32_t value;
};

struct MemBytes {
    uint32_t address;
    std::vector<uint8_t> bytes;
};

struct InstructionCase {
    std::string name = {};
    std::vector<uint8_t> code = {};
    std::vector<RegValue> regs = {};
    uint8_t ccr = 0;
    std::vector<MemBytes> mem = {};
    std::vector<RegValue> expRegs = {};
    uint8_t expCcr = 0;
    std::vector<MemBytes> expMem = {};
    uint32_t cost = 0;
    uint32_t length = 0; // PC advance when the instruction does not branch
    uint32_t target = 0; // absolute PC afterwards for branches; 0 means kCode + length
};

// gtest prints a parameter of a failing case with this instead of its bytes.
void PrintTo(const InstructionCase& c, std::ostream* os);

// Value of ERn before each case unless the case sets it; ER7 is a stack in RAM.
uint32_t SentinelValue(int n);

class InstructionTest : public CoreFixture, public ::testing::WithParamInterface<InstructionCase> {
  protected:
    void Run(const InstructionCase& c);
};

// Test names for the parameterised suites: the case name with anything but letters and digits
// turned into '_'.
std::string CaseName(const ::testing::TestParamInfo<InstructionCase>& info);

// CCR bits, short enough for tables.
inline constexpr uint8_t fI = CcrI, fUI = CcrUI, fH = CcrH, fU = CcrU, fN = CcrN, fZ = CcrZ,
                         fV = CcrV, fC = CcrC;

} // namespace coretest
