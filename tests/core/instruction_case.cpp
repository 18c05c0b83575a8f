#include "tests/core/instruction_case.h"

#include <cctype>

namespace coretest {

void PrintTo(const InstructionCase& c, std::ostream* os) {
    *os << c.name;
}

uint32_t SentinelValue(int n) {
    return n == 7 ? kStackTop : 0xC0DE0000u | uint32_t(n) * 0x1111u;
}

void InstructionTest::Run(const InstructionCase& c) {
    uint32_t expected[8];
    for (int n = 0; n < 8; ++n)
        cpu->ER[n] = expected[n] = SentinelValue(n);
    for (const RegValue& r : c.regs)
        cpu->ER[r.n] = expected[r.n] = r.value;
    for (const RegValue& r : c.expRegs)
        expected[r.n] = r.value;
    for (const MemBytes& m : c.mem)
        Poke(m.address, m.bytes);
    cpu->CCR = c.ccr;

    uint32_t cost = Execute(c.code);

    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(Hex(cpu->ER[n]), Hex(expected[n])) << "ER" << n;
    EXPECT_EQ(Flags(cpu->CCR), Flags(c.expCcr)) << "CCR";
    for (const MemBytes& m : c.expMem)
        for (size_t i = 0; i < m.bytes.size(); ++i)
            EXPECT_EQ(Hex(Peek(m.address + i), 2), Hex(m.bytes[i], 2))
                << "byte at " << Hex(m.address + uint32_t(i), 6);
    EXPECT_EQ(cost, c.cost) << "cost in states";
    uint32_t pc = c.target ? c.target : kCode + c.length;
    EXPECT_EQ(Hex(cpu->PC), Hex(pc)) << "PC";
}

TEST_P(InstructionTest, Executes) {
    Run(GetParam());
}

std::string CaseName(const ::testing::TestParamInfo<InstructionCase>& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name + "_" + std::to_string(info.index);
}

} // namespace coretest
