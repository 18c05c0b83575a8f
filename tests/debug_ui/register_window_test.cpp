// The register window: its six lines for known registers, the snapshot that a running MPU does
// not change, the framed cross without a snapshot, and hiding on close.

#include "core/h83048f.h"
#include "debug/wnd_register.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

namespace {

QImage Paint(QWidget& window) {
    QImage image(window.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    window.render(&image);
    return image;
}

bool IsDark(QRgb pixel) {
    return qGray(pixel) < 128;
}

TEST(RegisterLines, ShowsEveryRegisterAsEightUpperCaseDigitsAndTheFlagsUnderTheirLetters) {
    RegisterSnapshot s;
    for (int i = 0; i < 8; ++i)
        s.er[i] = 0x11111111u * uint32_t(i);
    s.er[7] = 0xFFFFFF00; // the top bit set prints without a sign
    s.er[1] = 0x00ABCDEF;
    s.ccr = 0xA5; // I, H, Z, C
    s.pc = 0x000FFF10;
    const QStringList expected = {
        "ER0 00000000 ER1 00ABCDEF",
        "ER2 22222222 ER3 33333333",
        "ER4 44444444 ER5 55555555",
        "ER6 66666666 ER7 FFFFFF00",
        "    IUHUNZVC",
        "CCR *.*..*.* PC  000FFF10",
    };
    EXPECT_EQ(RegisterLines(s), expected);
    for (int line : {0, 1, 2, 3, 5})
        EXPECT_EQ(expected[line].size(), 25);
}

// A ROM whose reset vector holds H'100: the reset sets I and clears the other flags.
TEST(RegisterWindow, ShowsThePcAndTheInterruptMaskAfterAReset) {
    H83048F cpu(16.0);
    uint8_t* image = cpu.GetMemoryImage();
    image[0] = 0x00;
    image[1] = 0x00;
    image[2] = 0x01;
    image[3] = 0x00;
    cpu.Reset();

    CWndRegister window(nullptr);
    window.AttachSnapshot();
    window.LoadSnapshot(cpu);
    EXPECT_EQ(window.Lines().at(5), QStringLiteral("CCR *....... PC  00000100"));
}

TEST(RegisterWindow, KeepsItsSnapshotUntilTheNextLoad) {
    H83048F cpu(16.0);
    CWndRegister window(nullptr);
    window.AttachSnapshot();
    EXPECT_EQ(window.Lines().at(0), QStringLiteral("ER0 00000000 ER1 00000000"));

    cpu.ER[0] = 0x12345678;
    window.update();
    EXPECT_EQ(window.Lines().at(0), QStringLiteral("ER0 00000000 ER1 00000000"));
    window.LoadSnapshot(cpu);
    EXPECT_EQ(window.Lines().at(0), QStringLiteral("ER0 12345678 ER1 00000000"));
}

TEST(RegisterWindow, IsTwentyFiveCellsWideAndSixHighAndDrawsTheText) {
    CWndRegister window(nullptr);
    window.AttachSnapshot();
    const QSize cell = window.Cell();
    ASSERT_GT(cell.width(), 0);
    EXPECT_EQ(window.size(), QSize(25 * cell.width(), 6 * cell.height()));

    // "ER0" in the first cells of the first line leaves ink; the blank cell after it none.
    const QImage image = Paint(window);
    int ink = 0, blank = 0;
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < 3 * cell.width(); ++x)
            ink += IsDark(image.pixel(x, y));
        for (int x = 3 * cell.width(); x < 4 * cell.width(); ++x)
            blank += IsDark(image.pixel(x, y));
    }
    EXPECT_GT(ink, 10);
    EXPECT_EQ(blank, 0);
}

TEST(RegisterWindow, WithoutASnapshotDrawsAFramedCross) {
    CWndRegister window(nullptr);
    EXPECT_FALSE(window.HasSnapshot());
    EXPECT_TRUE(window.Lines().isEmpty());
    const QImage image = Paint(window);
    const int w = image.width(), h = image.height();
    EXPECT_TRUE(IsDark(image.pixel(0, h / 2)));      // left border
    EXPECT_TRUE(IsDark(image.pixel(w - 1, h / 3)));  // right border
    EXPECT_TRUE(IsDark(image.pixel(w / 2, 0)));      // top border
    EXPECT_TRUE(IsDark(image.pixel(w / 3, h - 1)));  // bottom border
    EXPECT_FALSE(IsDark(image.pixel(w / 2, h / 4))); // between the diagonals
    int diagonal = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            diagonal += IsDark(image.pixel(w / 2 + dx, h / 2 + dy));
    EXPECT_GT(diagonal, 0); // where the diagonals cross
}

TEST(RegisterWindow, FactoryMakesAHiddenToolWindowWithASnapshotAndTheCloseBoxHidesIt) {
    QWidget owner;
    std::unique_ptr<RegisterWindow> created = CreateRegisterWindow(&owner, QPoint(40, 30));
    ASSERT_NE(created, nullptr);
    auto* window = static_cast<CWndRegister*>(created->Window());
    EXPECT_TRUE(window->isHidden());
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("レジスタ"));
    EXPECT_TRUE(window->HasSnapshot());
    EXPECT_EQ(window->pos(), QPoint(40, 30));

    window->show();
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(window->isVisible());
    window->show();
    EXPECT_TRUE(window->isVisible());
}

} // namespace
