// The address boxes of the memory and disassembly windows go where the bus of the MCU mode sees
// the typed address: H'FFEF10 is the internal RAM at H'0FEF10 in mode 7.

#include "app/debug_windows.h"
#include "core/h83048f.h"
#include "debug/disassembly_view.h"
#include "debug/wnd_disassembly.h"
#include "debug/wnd_memory_frame.h"
#include "debug/wnd_memory_upbar.h"
#include "debug/wnd_memory_view.h"
#include "tests/support/bus_address_forms.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using bustest::Hex6;

// Each window is checked the same way: typing an address into its box must show the memory the bus
// of the chosen mode reaches at that address.
TEST(AddressBoxes, GoWhereTheBusSeesTheAddressInTheMode) {
    // Each entry names a window, the memory region its check uses, the text it must show with
    // {bus} in place of six hex digits, and a probe that builds a core in the given mode, types
    // the address and returns what the window shows.
    const bustest::EntryPoint entries[] = {
        {"memory window", bustest::kRam, "00{bus} 5A",
         [](int mode, uint32_t a) {
             H83048F cpu(16.0);
             bustest::LoadProgram(cpu, mode);
             cpu.RunSlice(1, false);
             const auto window = CreateMemoryWindow(cpu, QPoint());
             auto* frame = static_cast<CWndMemoryFrame*>(window->Window());
             frame->show();
             frame->UpBar()->AddressEdit()->setText(QString::fromStdString(Hex6(a)));
             // The first 11 characters of the top row are the eight-digit address, a space and the
             // first byte, e.g. "00" + six bus digits + " 5A".
             return frame->View()->VisibleRows().value(0).left(11).toStdString();
         }},
        {"disassembly window", bustest::kLoad, "{bus}  6a 29 00 ff ef 10  mov.b   @0xffef10:32,r1l",
         [](int mode, uint32_t a) {
             H83048F cpu(16.0);
             bustest::LoadProgram(cpu, mode);
             CWndDisassembly window(nullptr, cpu);
             window.show();
             window.AddressBox()->setText(QString::fromStdString(Hex6(a)));
             QTest::keyClick(window.AddressBox(), Qt::Key_Return);
             // The selected line's text is returned when the address was taken; otherwise the
             // window's entry error is, so a refused address fails the comparison with the reason
             // in the message.
             for (const auto& line : window.View()->VisibleLines())
                 if (line.selected) return line.text.trimmed().toStdString();
             return window.EntryError().toStdString();
         }},
    };
    for (const bustest::EntryPoint& entry : entries)
        bustest::CheckBothForms(entry);
}

} // namespace
