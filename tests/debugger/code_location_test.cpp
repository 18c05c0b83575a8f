// Code locations as the user types them: symbols first, else hexadecimal addresses.

#include "debugger/code_location.h"

#include <gtest/gtest.h>

namespace {

TEST(CodeLocationTest, SymbolsAndAddresses) {
    SymbolTable symbols;
    symbols.Add({0x0192, "main", true});
    symbols.Add({0x0144, "add", true}); // a name that is also a hexadecimal number
    symbols.Add({0x0FEF10, "results", false});
    const struct {
        const char* text;
        uint32_t address;
    } found[] = {
        {"main", 0x0192},    {" main\t", 0x0192},  {"add", 0x0144},
        {"0xadd", 0x0ADD},   {"H'ADD", 0x0ADD},    {"1a0", 0x01A0},
        {"00001A0", 0x01A0}, {"FFFFFF", 0xFFFFFF}, {"results", 0x0FEF10},
    };
    for (const auto& c : found) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_EQ(ParseCodeLocation(c.text, &symbols, &error), c.address) << error;
    }
}

TEST(CodeLocationTest, RefusalsSayWhy) {
    SymbolTable symbols;
    symbols.Add({0x0192, "main", true});
    const SymbolTable empty;
    const struct {
        const char* text;
        const SymbolTable* symbols;
        const char* error;
    } refused[] = {
        {"", &symbols, "no address or symbol given"},
        {"  ", &symbols, "no address or symbol given"},
        {"mian", &symbols, "'mian' is neither a symbol nor a hexadecimal address"},
        {"main", nullptr, "'main' is not a hexadecimal address, and no symbols are loaded"},
        {"main", &empty, "'main' is not a hexadecimal address, and no symbols are loaded"},
        {"1000000", &symbols, "'1000000' is beyond the 24-bit address space (at most FFFFFF)"},
        {"0xmain", &symbols, "'0xmain' is not a hexadecimal address"},
        {"0x", &symbols, "'0x' is not a hexadecimal address"},
        {"-1", &symbols, "'-1' is neither a symbol nor a hexadecimal address"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(ParseCodeLocation(c.text, c.symbols, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(CodeLocationTest, DescribeNamesTheSymbolAndOffset) {
    SymbolTable symbols;
    symbols.Add({0x0192, "main", true});
    EXPECT_EQ(DescribeAddress(0x0192, &symbols), "000192 <main>");
    EXPECT_EQ(DescribeAddress(0x01AA, &symbols), "0001AA <main+0x18>");
    EXPECT_EQ(DescribeAddress(0x0100, &symbols), "000100");
    EXPECT_EQ(DescribeAddress(0x0100, nullptr), "000100");
}

} // namespace
