// The memory window: address parsing, the rows in the three units, the scroll rules of the
// ten-row scroll units, the address bar and hiding on close.

#include "core/h83048f.h"
#include "debug/memory_dump.h"
#include "debug/wnd_memory_frame.h"
#include "debug/wnd_memory_upbar.h"
#include "debug/wnd_memory_view.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The 1 MiB address space of the core in its default mode, as the window test at the start of
// MemoryWindow checks; rows at or past it are blank.
constexpr uint32_t kSpace = 0x100000;
// Every row is 73 characters: 9 for address and space, 48 for sixteen two-digit bytes with
// separators, 16 for the character column.
const QString kBlankRow(73, QLatin1Char(' '));

TEST(MemoryAddress, IsReadAsHexadecimalWithTheOptionalPrefixAndSaturates) {
    struct Case {
        const char* text;
        uint32_t address;
    };
    // Cases cover the optional 0x or 0X prefix, surrounding whitespace, parsing stopping at the
    // first non-hex character, a sign with negative values wrapping to 32 bits, and saturation at
    // 0x7FFFFFFF and 0x80000000.
    const Case cases[] = {
        {"1234", 0x1234},
        {"0x1234", 0x1234},
        {"0x", 0},
        {"", 0},
        {"   ", 0},
        {" \t0x10 \n", 0x10},
        {"0X10", 0x10},
        {"0x0x12", 0x12},
        {"abcDEF", 0xABCDEF},
        {"12G4", 0x12},
        {"G", 0},
        {"+20", 0x20},
        {"-1", 0xFFFFFFFF},
        {"-0x10", 0xFFFFFFF0},
        {"FFFFFFF", 0x0FFFFFFF},
        {"7FFFFFFF", 0x7FFFFFFF},
        {"80000000", 0x7FFFFFFF},
        {"123456789ABC", 0x7FFFFFFF},
        {"-80000000", 0x80000000},
        {"-FFFFFFFFF", 0x80000000},
        {"0x 12", 0x12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseMemoryAddress(QString::fromLatin1(c.text)), c.address) << c.text;
}

class MemoryRows : public ::testing::Test {
  protected:
    // H'1230 to H'123F hold 'A' to 'P', and bytes 0 to 15 hold the eight-byte pattern twice, for
    // the word and long rows.
    MemoryRows() : cpu(16.0) {
        for (int i = 0; i < 16; ++i)
            cpu.Image[0x1230 + i] = uint8_t(0x41 + i);
        const uint8_t word[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
        for (int i = 0; i < 16; ++i)
            cpu.Image[i] = word[i % 8];
    }
    // The space size is passed with the image, so any row at or beyond kSpace comes out blank
    // instead of reading beyond it.
    QString Row(uint64_t address, int unit) const {
        return MemoryRowText(cpu.Image.get(), kSpace, address, unit);
    }
    H83048F cpu;
};

TEST_F(MemoryRows, ShowTheSixteenBytesInEachUnitAsSeventyThreeCharacters) {
    EXPECT_EQ(Row(0x1230, kUnitByte),
              QStringLiteral("00001230 41 42 43 44 45 46 47 48-49 4A 4B 4C 4D 4E 4F 50 "
                             "ABCDEFGHIJKLMNOP"));
    // Words are read high byte first: 12 34 shows as 1234. The 48 used characters plus 25 spaces
    // keep the row at 73.
    EXPECT_EQ(Row(0, kUnitWord),
              QStringLiteral("00000000 1234 5678 9ABC DEF0-1234 5678 9ABC DEF0") +
                  QString(25, QLatin1Char(' ')));
    // Long words use 44 characters, so 29 spaces pad the row to 73.
    EXPECT_EQ(Row(0, kUnitLong), QStringLiteral("00000000 12345678 9ABCDEF0-12345678 9ABCDEF0") +
                                     QString(29, QLatin1Char(' ')));
    for (int unit : {kUnitByte, kUnitWord, kUnitLong}) {
        // H'FFFF0 is the last row wholly inside the space.
        EXPECT_EQ(Row(0xFFFF0, unit).size(), 73);
        EXPECT_EQ(Row(kSpace, unit), kBlankRow);
        EXPECT_EQ(Row(kSpace + 0x1230, unit), kBlankRow);
    }
}

TEST_F(MemoryRows, CharacterColumnKeepsOneCellPerByte) {
    const uint8_t bytes[] = {0x00, 0x0A, 0x1F, 0x20, 0x7E, 0x7F, 0x80, 0xA0,
                             0xA1, 0xB1, 0xDF, 0xE0, 0xFF, 0x5C, 0x30, 0x7A};
    for (int i = 0; i < 16; ++i)
        cpu.Image[0x2000 + i] = bytes[i];
    const QString row = Row(0x2000, kUnitByte);
    ASSERT_EQ(row.size(), 73);
    // Control codes and codes with no single-byte character keep their cell, blank.
    EXPECT_EQ(row.mid(57), QString::fromUtf16(u"    ~   ｡ｱﾟ  \\0z"));
}

// The frame as the main frame makes it, shown, over a core whose image the test writes.
class MemoryWindow : public ::testing::Test {
  protected:
    // `created` owns the window; frame and view are borrowed from it.
    void SetUp() override {
        created = CreateMemoryWindow(cpu, QPoint(10, 20));
        ASSERT_NE(created, nullptr);
        frame = static_cast<CWndMemoryFrame*>(created->Window());
        view = frame->View();
        frame->show();
    }
    QLineEdit* Address() const { return frame->UpBar()->AddressEdit(); }
    // Setting the text is enough to move the view; the tests press no key.
    void Type(const char* text) { Address()->setText(QString::fromLatin1(text)); }
    void Scroll(QAbstractSlider::SliderAction action) {
        view->verticalScrollBar()->triggerAction(action);
    }
    // A scroll unit is ten rows of 16 bytes, so the address is (position × 10 + subRow) × 16; e.g.
    // Place(3, 9) types H'270, row 39.
    void Place(int position, int subRow) {
        Type(QByteArray::number(uint32_t((position * 10 + subRow) * 16), 16).constData());
        ASSERT_EQ(view->ScrollPosition(), position);
        ASSERT_EQ(view->SubRow(), subRow);
    }
    int Bar() const { return view->verticalScrollBar()->value(); }

    H83048F cpu{16.0};
    // Inside the fixture named MemoryWindow that name means the fixture, so the global type needs
    // the leading ::.
    std::unique_ptr<::MemoryWindow> created;
    CWndMemoryFrame* frame = nullptr;
    CWndMemoryView* view = nullptr;
};

TEST_F(MemoryWindow, StartsHiddenAtAddressZeroInBytesWithTheCoresAddressSpace) {
    // A newly made window starts hidden; the fixture's own frame is hidden only until SetUp shows
    // it.
    auto fresh = CreateMemoryWindow(cpu, QPoint(0, 0));
    EXPECT_TRUE(fresh->Window()->isHidden());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("メモリ"));
    EXPECT_EQ(frame->AddressSpaceSize(), kSpace);
    EXPECT_EQ(Address()->text(), QStringLiteral("0x0000000"));
    EXPECT_EQ(Address()->objectName(), QStringLiteral("1001"));
    QComboBox* unit = frame->UpBar()->UnitList();
    EXPECT_EQ(unit->objectName(), QStringLiteral("1002"));
    ASSERT_EQ(unit->count(), 3);
    EXPECT_EQ(unit->itemText(0), QStringLiteral("バイト"));
    EXPECT_EQ(unit->itemText(1), QStringLiteral("ワード"));
    EXPECT_EQ(unit->itemText(2), QStringLiteral("ロング"));
    EXPECT_EQ(unit->currentIndex(), 0);
    EXPECT_EQ(view->TopAddress(), 0u);
    // H'100000 / 160 = 6553.6, so the last scroll unit, 6553, is only partly inside the space.
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 6553);
}

TEST_F(MemoryWindow, ShowsTenWholeRowsOfSeventyThreeCharacters) {
    const QStringList rows = view->VisibleRows();
    ASSERT_EQ(rows.size(), 10);
    EXPECT_TRUE(rows[9].startsWith(QStringLiteral("00000090 ")));
    EXPECT_GE(view->viewport()->width(), 73 * view->Cell().width());
}

TEST_F(MemoryWindow, TypedAddressPutsItsRowAtTheTop) {
    for (const char* text : {"1234", "0x1234"}) {
        Type(text);
        EXPECT_EQ(view->TopAddress(), 0x1230u) << text;
        // H'1234 is 4660: unit 4660 / 160 = 29, row 4660 / 16 = 291, sub-row 291 mod 10 = 1, top
        // (290 + 1) × 16 = H'1230.
        EXPECT_EQ(view->ScrollPosition(), 0x1234 / 160);
        EXPECT_EQ(view->SubRow(), 0x1234 / 16 % 10);
        EXPECT_EQ(Bar(), 0x1234 / 160);
        EXPECT_TRUE(view->VisibleRows().at(0).startsWith(QStringLiteral("00001230 ")));
    }
    // "0x" and "" both parse to 0, so the view returns to the start.
    for (const char* text : {"0x", ""}) {
        Type("1234");
        Type(text);
        EXPECT_EQ(view->TopAddress(), 0u) << text;
    }
}

TEST_F(MemoryWindow, AddressBeyondTheEndStopsTheScrollBarAtItsMaximum) {
    Type("FFFFFFF");
    EXPECT_EQ(Bar(), 6553);
    EXPECT_EQ(view->ScrollPosition(), 6553);
    // Sub-row (H'FFFFFFF / 16) mod 10 = 5 of the last unit: the last row of the space.
    EXPECT_EQ(view->TopAddress(), 0xFFFF0u);
    const QStringList rows = view->VisibleRows();
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("000FFFF0 ")));
    for (int r = 1; r < rows.size(); ++r)
        EXPECT_EQ(rows[r], kBlankRow);
    // The view is where it says: a page up goes back one whole unit.
    Scroll(QAbstractSlider::SliderPageStepSub);
    // The page up keeps sub-row 5 and moves back one unit: (65520 + 5) × 16 = H'FFF50.
    EXPECT_EQ(view->TopAddress(), 0xFFFF0u - 160);
}

TEST_F(MemoryWindow, LineStepsMoveOneRowAcrossScrollUnits) {
    Place(3, 9);
    // Row 39 plus one is row 40, which starts unit 4.
    Scroll(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view->ScrollPosition(), 4);
    EXPECT_EQ(view->SubRow(), 0);
    EXPECT_EQ(Bar(), 4);
    Scroll(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(view->ScrollPosition(), 3);
    EXPECT_EQ(view->SubRow(), 9);
    EXPECT_EQ(Bar(), 3);
    Scroll(QAbstractSlider::SliderSingleStepSub);
    // Back at (3, 9), one more line up reaches row 38.
    EXPECT_EQ(view->TopAddress(), uint64_t(38 * 16));

    // At the top, line up stays at address 0.
    Place(0, 0);
    Scroll(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(view->TopAddress(), 0u);
    EXPECT_EQ(view->SubRow(), 0);
}

TEST_F(MemoryWindow, LineDownIsRefusedAtTheLastRow) {
    // Row 65534 is H'FFFE0; one line down reaches the last row, H'FFFF0, and the next is refused.
    Place(6553, 4);
    Scroll(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view->TopAddress(), 0xFFFF0u);
    Scroll(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view->TopAddress(), 0xFFFF0u);
    EXPECT_EQ(Bar(), 6553);
}

TEST_F(MemoryWindow, PageStepsMoveTenRowsAndKeepTheSubRow) {
    // Unit 100 row 7 pages to unit 101 row 7; two pages back give unit 99 with the same sub-row.
    Place(100, 7);
    Scroll(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view->ScrollPosition(), 101);
    EXPECT_EQ(view->SubRow(), 7);
    Scroll(QAbstractSlider::SliderPageStepSub);
    Scroll(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(view->ScrollPosition(), 99);
    EXPECT_EQ(Bar(), 99);
    Place(0, 4);
    Scroll(QAbstractSlider::SliderPageStepSub);
    // At unit 0 the page up is not taken: the top stays at row 4 rather than going to 0.
    EXPECT_EQ(view->TopAddress(), uint64_t(4 * 16));
}

TEST_F(MemoryWindow, PageDownFromTheLastButOneUnitCanPassTheEnd) {
    // Row 65526 plus ten is row 65536, whose address is kSpace itself, so every visible row is
    // blank.
    Place(6552, 6);
    Scroll(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view->ScrollPosition(), 6553);
    EXPECT_EQ(view->TopAddress(), uint64_t(kSpace));
    for (const QString& row : view->VisibleRows())
        EXPECT_EQ(row, kBlankRow);
    // Past the end nothing goes further down; line up comes back.
    Scroll(QAbstractSlider::SliderPageStepAdd);
    Scroll(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view->TopAddress(), uint64_t(kSpace));
    Scroll(QAbstractSlider::SliderSingleStepSub);
    // From past the end a line up comes back to the last row of the space.
    EXPECT_EQ(view->TopAddress(), 0xFFFF0u);
}

TEST_F(MemoryWindow, DraggingTheThumbStartsItsUnitAtTheTopAndTheEndsDoNothing) {
    Place(10, 5);
    // Moving the thumb to unit 200 shows that unit from its first row, 2000 × 16, dropping the old
    // sub-row 5.
    view->verticalScrollBar()->setSliderPosition(200);
    EXPECT_EQ(view->ScrollPosition(), 200);
    EXPECT_EQ(view->SubRow(), 0);
    EXPECT_EQ(view->TopAddress(), uint64_t(2000 * 16));
    // The jump-to-end actions leave both the view and the bar where they were.
    for (auto action : {QAbstractSlider::SliderToMinimum, QAbstractSlider::SliderToMaximum}) {
        Scroll(action);
        EXPECT_EQ(view->ScrollPosition(), 200);
        EXPECT_EQ(Bar(), 200);
    }
}

TEST_F(MemoryWindow, UnitListAndRefreshShowTheMemoryOfTheMoment) {
    // Bytes 0 to 3 become H'12, H'34, H'56, H'78.
    for (int i = 0; i < 4; ++i)
        cpu.Image[i] = uint8_t(0x12 + 0x22 * i);
    frame->UpBar()->UnitList()->setCurrentIndex(2);
    EXPECT_EQ(view->Unit(), kUnitLong);
    EXPECT_TRUE(view->VisibleRows().at(0).startsWith(QStringLiteral("00000000 12345678 ")));
    frame->UpBar()->UnitList()->setCurrentIndex(1);
    EXPECT_TRUE(view->VisibleRows().at(0).startsWith(QStringLiteral("00000000 1234 5678 ")));
    cpu.Image[0] = 0xAB;
    // Rows are read from the image again on refresh, so the new first byte appears.
    created->RefreshView();
    EXPECT_TRUE(view->VisibleRows().at(0).startsWith(QStringLiteral("00000000 AB34 ")));
}

TEST_F(MemoryWindow, CloseBoxHidesItAndKeepsItsPlaceInMemory) {
    Type("4560");
    frame->UpBar()->UnitList()->setCurrentIndex(1);
    // The close is refused, which is why close() returns false; the frame is only hidden, with its
    // address and unit kept for the next show.
    EXPECT_FALSE(frame->close());
    EXPECT_FALSE(frame->isVisible());
    frame->show();
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->TopAddress(), 0x4560u);
    EXPECT_EQ(view->Unit(), kUnitWord);
}

TEST_F(MemoryWindow, KeepsTheAddressSpaceItWasMadeWith) {
    // After the mode change and reset the core's space is 16 MiB, but the window still clips to
    // the 1 MiB it was made with: H'FFFFFFF still stops at H'FFF F0 and the next row is blank.
    cpu.McuMode = 6;
    cpu.Reset();
    ASSERT_EQ(cpu.GetAddressSpaceSize(), 0x1000000);
    Type("FFFFFFF");
    EXPECT_EQ(view->TopAddress(), 0xFFFF0u);
    EXPECT_EQ(view->VisibleRows().at(1), kBlankRow);
}

// The context menu on a byte: its byte, word or long word, watched for writes or for reads;
// the checked items are the core's watchpoints, and choosing one again clears it.
TEST_F(MemoryWindow, ContextMenuSetsAndClearsWatchpointsOnTheByteUnderThePointer) {
    Type("FF000");
    frame->UpBar()->UnitList()->setCurrentIndex(1); // words: "000FF000 0000 0000 ..."
    const QSize cell = view->Cell();
    // Row 0, the second digit of byte 3 (column 8 + 5 + 1 + 2 + 1), in the middle of its cell.
    const QPoint at(17 * cell.width() + cell.width() / 2, cell.height() / 2);
    EXPECT_EQ(view->AddressAt(at), 0xFF003);
    // A point in the address column names no byte, so there is no address and no menu.
    EXPECT_EQ(view->AddressAt(QPoint(2 * cell.width(), 1)), -1) << "the address column";
    EXPECT_EQ(view->WatchMenu(QPoint(2 * cell.width(), 1), view), nullptr);

    // A fresh menu is built for each choice so its check marks show the watchpoints of the moment;
    // kind 0 is writes and 1 is reads, size 0, 1, 2 is byte, word, long word; the result is the
    // item's text and whether it was checked before the choice.
    const auto choose = [&](int kind, int size) {
        std::unique_ptr<QMenu> menu(view->WatchMenu(at, view));
        EXPECT_NE(menu, nullptr);
        QList<QAction*> titles = menu->actions();
        EXPECT_EQ(titles.at(0)->text(), QStringLiteral("書き込みで停止"));
        EXPECT_EQ(titles.at(1)->text(), QStringLiteral("読み出しで停止"));
        QAction* item = titles.at(kind)->menu()->actions().at(size);
        const bool wasChecked = item->isChecked();
        item->trigger();
        return std::make_pair(item->text(), wasChecked);
    };
    EXPECT_EQ(choose(0, 0), std::make_pair(QStringLiteral("バイト 0FF003"), false));
    // Word and long-word watches start at the even address H'FF002 for the byte at H'FF003.
    EXPECT_EQ(choose(1, 1), std::make_pair(QStringLiteral("ワード 0FF002"), false));
    EXPECT_EQ(choose(0, 2), std::make_pair(QStringLiteral("ロングワード 0FF002"), false));
    EXPECT_TRUE(cpu.Debug.watches.Contains({0xFF003, 1, WatchKind::Write}));
    EXPECT_TRUE(cpu.Debug.watches.Contains({0xFF002, 2, WatchKind::Read}));
    EXPECT_TRUE(cpu.Debug.watches.Contains({0xFF002, 4, WatchKind::Write}));
    // The word read watch is checked now; choosing it again removes it.
    EXPECT_EQ(choose(1, 1).second, true) << "checked, and cleared by choosing it";
    // Only the byte write and long-word write watches remain.
    EXPECT_EQ(cpu.Debug.watches.All().size(), 2u);
}

} // namespace
