// The symbol table's lookups: by name, the symbol an address belongs to, its description and
// the end of a function.

#include "debugger/symbol_table.h"

#include <gtest/gtest.h>

namespace {

SymbolTable Sample() {
    // Added out of order; a data label shares main's address, another one lies after the code.
    SymbolTable table;
    table.Add({0x0300, "lcd_init", true});
    table.Add({0x0FEF10, "ticks", false});
    table.Add({0x0176, "main_data", false});
    table.Add({0x0176, "main", true});
    table.Add({0x0100, "int_imia0", true});
    return table;
}

TEST(SymbolTable, KeepsSymbolsSortedFunctionsFirst) {
    SymbolTable table = Sample();
    std::vector<std::string> names;
    for (const Symbol& s : table.All())
        names.push_back(s.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"int_imia0", "main", "main_data", "lcd_init", "ticks"}));
    EXPECT_FALSE(table.Empty());
    EXPECT_TRUE(SymbolTable().Empty());

    // Built at once from a list, the same order.
    SymbolTable listed({{0x0FEF10, "ticks", false},
                        {0x0176, "main_data", false},
                        {0x0100, "int_imia0", true},
                        {0x0176, "main", true},
                        {0x0300, "lcd_init", true}});
    std::vector<std::string> listedNames;
    for (const Symbol& s : listed.All())
        listedNames.push_back(s.name);
    EXPECT_EQ(listedNames, names);
}

TEST(SymbolTable, Lookups) {
    SymbolTable table = Sample();
    ASSERT_NE(table.Find("main"), nullptr);
    EXPECT_EQ(table.Find("main")->address, 0x0176u);
    EXPECT_EQ(table.Find("_main"), nullptr);
    EXPECT_EQ(table.Find("mai"), nullptr);

    EXPECT_EQ(table.Nearest(0x00FF), nullptr);
    EXPECT_EQ(table.Nearest(0x0100)->name, "int_imia0");
    EXPECT_EQ(table.Nearest(0x0175)->name, "int_imia0");
    EXPECT_EQ(table.Nearest(0x0176)->name, "main"); // the function, not the data label
    EXPECT_EQ(table.Nearest(0x02FF)->name, "main");
    EXPECT_EQ(table.Nearest(0xFFFFFF)->name, "ticks");

    EXPECT_EQ(table.Describe(0x00FF), "");
    EXPECT_EQ(table.Describe(0x0176), "<main>");
    EXPECT_EQ(table.Describe(0x0190), "<main+0x1a>");
    EXPECT_EQ(table.Describe(0x0FEF12), "<ticks+0x2>");

    EXPECT_EQ(table.At(0x0176)->name, "main");
    EXPECT_EQ(table.At(0x0177), nullptr);
    EXPECT_EQ(table.At(0x0FEF10)->name, "ticks");

    EXPECT_EQ(table.NextAddressAfter(0x0000), 0x0100u);
    EXPECT_EQ(table.NextAddressAfter(0x0100), 0x0176u);
    EXPECT_EQ(table.NextAddressAfter(0x0176), 0x0300u); // past the data label at the same address
    EXPECT_EQ(table.NextAddressAfter(0x0FEF10), std::nullopt);
}

} // namespace
