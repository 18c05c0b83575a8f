// The disassembly window on a small program placed in memory, with two symbols: label lines,
// the PC mark, the margin and F9, the address box, scrolling by whole lines, hiding on close.

#include "core/h83048f.h"
#include "debug/disassembly_view.h"
#include "debug/wnd_disassembly.h"
#include "debugger/symbol_table.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// func: mov.l er6,@-er7; mov.l er7,er6; jsr @leaf; rts. leaf: rts. NOPs elsewhere.
constexpr uint32_t kFunc = 0x100, kCall = 0x106, kReturn = 0x10A, kLeaf = 0x120;

// Each test gets a core with the program written into its image, the symbols func and leaf, and a
// shown window whose breakpoint requests only go into `toggled`.
class DisassemblyWindowTest : public ::testing::Test {
  protected:
    DisassemblyWindowTest() : cpu(16.0) {
        const uint8_t code[] = {0x01, 0x00, 0x6D, 0xF6, 0x0F, 0xF6,
                                0x5E, 0x00, 0x01, 0x20, 0x54, 0x70};
        // The twelve bytes fill H'100 to H'10B, so the listing's jsr sits at kCall (H'106 to
        // H'109) and the rts at kReturn takes H'10A and H'10B.
        std::copy(std::begin(code), std::end(code), cpu.Image.get() + kFunc);
        // leaf gets the same two bytes as func's last instruction, the rts at kReturn.
        cpu.Image[kLeaf] = 0x54;
        cpu.Image[kLeaf + 1] = 0x70;
        symbols.Add({kFunc, "func", true});
        symbols.Add({kLeaf, "leaf", true});
        window = std::make_unique<CWndDisassembly>(nullptr, cpu);
        window->SetSymbols(&symbols);
        // The callback records addresses without touching the core, so a test can see exactly
        // which addresses the window asked to toggle, in order.
        window->SetBreakpointToggle([this](uint32_t a) { toggled.push_back(a); });
        window->show();
        view = window->View();
    }

    std::vector<CDisassemblyView::VisibleLine> Lines() const { return view->VisibleLines(); }
    // With label set, the match is the label line of the address rather than its instruction line;
    // -1 means the line is not in view, which callers guard with ASSERT before indexing.
    int RowOf(uint32_t address, bool label = false) const {
        const auto lines = Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].position == ListingPosition{address, label}) return int(i);
        return -1;
    }
    // Margin clicks land in the middle of the first cell's width; text clicks 40 pixels past the
    // margin. Y is the row's centre, e.g. row 3 with 16-pixel cells gives 56.
    QPoint RowPoint(int row, bool margin) const {
        const int x = margin ? view->Cell().width() / 2 : view->MarginWidth() + 40;
        return QPoint(x, row * view->Cell().height() + view->Cell().height() / 2);
    }
    // Setting the text alone does nothing here; Return is what makes the window go to the entry.
    void GoTo(const QString& text) {
        window->AddressBox()->setText(text);
        QTest::keyClick(window->AddressBox(), Qt::Key_Return);
    }

    H83048F cpu;
    SymbolTable symbols;
    std::unique_ptr<CWndDisassembly> window;
    CDisassemblyView* view = nullptr;
    std::vector<uint32_t> toggled;
};

TEST_F(DisassemblyWindowTest, ShowsLabelLinesAboveTheirInstructions) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("逆アセンブル"));
    cpu.PC = kFunc;
    window->FollowPc();
    const auto lines = Lines();
    const int func = RowOf(kFunc, true);
    ASSERT_GE(func, 0);
    // The label line, not the PC's instruction, takes row 3, so the label stays on screen with its
    // instruction one row below.
    EXPECT_EQ(func, 3) << "three lines of context above";
    EXPECT_EQ(lines[size_t(func)].text.toStdString(), "func:");
    EXPECT_EQ(lines[size_t(func) + 1].text.toStdString(),
              "000100  01 00 6d f6        mov.l   er6,@-er7");
    // Only the first 19 characters are compared: six address digits, two spaces and the padded
    // byte column of a two-byte instruction.
    EXPECT_EQ(lines[size_t(func) + 2].text.left(19).toStdString(), "000104  0f f6      ");
    EXPECT_TRUE(lines[size_t(func) + 3].text.startsWith(QStringLiteral("000106  5e 00 01 20")));
    EXPECT_TRUE(lines[size_t(func) + 3].text.contains(QStringLiteral("jsr")));
    // The jsr's target is shown by name because a symbol is registered at kLeaf.
    EXPECT_TRUE(lines[size_t(func) + 3].text.contains(QStringLiteral("<leaf>")));
    const int leaf = RowOf(kLeaf, true);
    ASSERT_GT(leaf, func);
    EXPECT_EQ(lines[size_t(leaf)].text.toStdString(), "leaf:");
    EXPECT_EQ(RowOf(kLeaf), leaf + 1);
}

TEST_F(DisassemblyWindowTest, FollowPcMarksAndSelectsThePcLine) {
    cpu.PC = kReturn;
    window->FollowPc();
    for (const auto& line : Lines()) {
        // No label sits at kReturn, so exactly one line, the instruction there, should carry both
        // the PC mark and the selection.
        const bool atPc = line.position == ListingPosition{kReturn, false};
        EXPECT_EQ(line.pc, atPc) << line.text.toStdString();
        EXPECT_EQ(line.selected, atPc) << line.text.toStdString();
    }
    EXPECT_EQ(window->SelectedAddress(), kReturn);

    // A PC in view leaves the view where it is; one out of view brings its line to row 3.
    const ListingPosition top = view->Top();
    cpu.PC = kLeaf;
    window->FollowPc();
    // The line at kLeaf is already in view, so following the PC there must not scroll.
    EXPECT_EQ(view->Top(), top);
    cpu.PC = 0x8000;
    window->FollowPc();
    EXPECT_EQ(RowOf(0x8000), 3);
    // The scroll bar counts two-byte steps: with three two-byte NOPs above H'8000, the top is
    // H'7FFA and the bar 0x3FFD.
    EXPECT_EQ(view->verticalScrollBar()->value(), int(view->Top().address / 2));
}

TEST_F(DisassemblyWindowTest, MarginClicksAndF9AskForBreakpointsWhichTheMarginShows) {
    cpu.PC = kFunc;
    window->FollowPc();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, RowPoint(RowOf(kCall), true));
    // A label line's margin stands for its instruction.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, RowPoint(RowOf(kLeaf, true), true));
    // A click on the text selects; F9 toggles the selected line.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, RowPoint(RowOf(kReturn), false));
    EXPECT_EQ(window->SelectedAddress(), kReturn);
    QTest::keyClick(view, Qt::Key_F9);
    // The three requests arrive in click order: the jsr's margin, leaf's label margin (standing
    // for leaf's instruction) and F9 on the selected rts.
    EXPECT_EQ(toggled, (std::vector<uint32_t>{kCall, kLeaf, kReturn}));

    // The window draws the core's breakpoints: a red dot in the first margin cell.
    cpu.Debug.breakpoints.Add(kCall);
    // The breakpoint was added to the core behind the window's back; the refresh is what makes the
    // view read it.
    window->RefreshView();
    for (const auto& line : Lines())
        EXPECT_EQ(line.breakpoint, (line.position == ListingPosition{kCall, false}));
    const QImage image = view->viewport()->grab().toImage();
    const QColor dot = image.pixelColor(RowPoint(RowOf(kCall), true));
    const QColor none = image.pixelColor(RowPoint(RowOf(kReturn), true));
    EXPECT_GT(dot.red(), 150);
    EXPECT_LT(dot.green(), 100);
    // Both pixels are the centre of the first margin cell, so the difference comes only from the
    // breakpoint.
    EXPECT_GT(none.green(), 150) << "no dot without a breakpoint";
}

TEST_F(DisassemblyWindowTest, AddressBoxGoesToSymbolsAndAddressesAndSaysWhyNot) {
    GoTo(QStringLiteral("leaf"));
    EXPECT_EQ(window->SelectedAddress(), kLeaf);
    EXPECT_GE(RowOf(kLeaf), 0);
    EXPECT_EQ(window->EntryError(), QString());

    // H'10B is the second byte of the rts at H'10A; surrounding spaces are ignored.
    GoTo(QStringLiteral(" 10b ")); // inside an instruction: that instruction
    EXPECT_EQ(window->SelectedAddress(), kReturn);

    GoTo(QStringLiteral("nosuch"));
    EXPECT_EQ(window->EntryError().toStdString(), "「nosuch」はアドレスでもシンボルでもありません");
    EXPECT_EQ(window->SelectedAddress(), kReturn) << "nothing moves";
    GoTo(QStringLiteral("100020")); // mode 7 ignores address bits 23-20
    EXPECT_EQ(window->EntryError(), QString());
    // The entry is taken without error and selects H'20.
    EXPECT_EQ(window->SelectedAddress(), 0x20u);
    GoTo(QStringLiteral("1000020")); // beyond the chip's 24 address lines: refused
    EXPECT_EQ(window->EntryError().toStdString(),
              "「1000020」はアドレスでもシンボルでもありません");
    EXPECT_EQ(window->SelectedAddress(), 0x20u) << "nothing moves";
    GoTo(QStringLiteral("0x8000"));
    EXPECT_EQ(window->EntryError(), QString());
    EXPECT_EQ(window->SelectedAddress(), 0x8000u);
}

TEST_F(DisassemblyWindowTest, ScrollingMovesByWholeLinesBothWays) {
    GoTo(QStringLiteral("func"));
    const ListingPosition start = view->Top();
    std::vector<QString> firstLines;
    QScrollBar* bar = view->verticalScrollBar();
    for (int i = 0; i < 12; ++i) {
        const auto before = Lines();
        firstLines.push_back(before.front().text);
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        // Label lines count as lines, so one step can move the top from a label to its
        // instruction.
        EXPECT_EQ(Lines().front().text.toStdString(), before[1].text.toStdString())
            << "one line at a time";
    }
    for (int i = 11; i >= 0; --i) {
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        EXPECT_EQ(Lines().front().text.toStdString(), firstLines[size_t(i)].toStdString()) << i;
    }
    // Twelve steps down and twelve up return the top to exactly where it began.
    EXPECT_EQ(view->Top(), start);

    // The keyboard moves the selection over instructions, skipping label lines.
    GoTo(QStringLiteral("func"));
    QTest::keyClick(view, Qt::Key_Down);
    // Going to func selects its instruction at H'100; Down passes to H'104.
    EXPECT_EQ(window->SelectedAddress(), 0x104u);
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Up);
    // The second Up passes over the func label line to the NOP at H'FE, before the function.
    EXPECT_EQ(window->SelectedAddress(), 0x0FEu);
}

TEST_F(DisassemblyWindowTest, CloseHidesTheWindow) {
    ASSERT_TRUE(window->isVisible());
    // The window object still exists after closing; only its visibility changes.
    window->close();
    EXPECT_FALSE(window->isVisible());
}

} // namespace
