// The board picture: every printed label stands on the bare board, clear of the parts drawn on
// it, of the device windows placed over it and of the other labels; and the picture Corvane
// shows is the one the drawing makes.

#include "resources/corvane_resources.h"
#include "resources/tools/pictures.h"

#include <QFontInfo>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace pictures;

// The pixels a label's text covers, found by drawing it alone.
QRect Ink(const SilkLabel& label) {
    QImage image(kBoardWidth, kBoardHeight, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    DrawSilkLabel(image, label);
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) ink |= QRect(x, y, 1, 1);
    return ink;
}

// The laminate, the copper of a trace, or an edge blending the two.
bool BareBoard(QColor c) {
    const double t = double(c.green() - kPcb.green()) / (kTrace.green() - kPcb.green());
    auto follows = [t](int value, int from, int to) {
        return std::abs(value - (from + t * (to - from))) <= 4;
    };
    return t > -0.05 && t < 1.05 && follows(c.red(), kPcb.red(), kTrace.red()) &&
           follows(c.blue(), kPcb.blue(), kTrace.blue());
}

std::string Name(const SilkLabel& label) {
    return label.text.toStdString();
}

TEST(BoardPicture, LabelsKeepClearOfThePartsOfTheWindowsAndOfEachOther) {
    const std::vector<SilkLabel> labels = BoardLabels();
    std::vector<QRect> inks;
    for (const SilkLabel& label : labels)
        inks.push_back(Ink(label));
    // Inside the board's edge.
    const QRect board(3, 3, kBoardWidth - 6, kBoardHeight - 6);
    for (size_t i = 0; i < labels.size(); ++i) {
        ASSERT_FALSE(inks[i].isEmpty()) << Name(labels[i]);
        EXPECT_TRUE(board.contains(inks[i])) << Name(labels[i]);
        // At least a pixel of bare board between a label and anything else.
        const QRect clear = inks[i].adjusted(-1, -1, 1, 1);
        for (const BoardPart& part : BoardParts())
            EXPECT_FALSE(QRectF(clear).intersects(part.extent))
                << Name(labels[i]) << " against " << part.name;
        for (size_t j = i + 1; j < labels.size(); ++j)
            EXPECT_FALSE(clear.intersects(inks[j]))
                << Name(labels[i]) << " against " << Name(labels[j]);
    }
}

// What BoardParts says is what the board draws: under each label and the pixel around it, the
// board drawn without labels shows nothing but laminate and copper.
TEST(BoardPicture, UnderEveryLabelTheBoardIsBare) {
    const QImage bare = DrawBoard(false);
    for (const SilkLabel& label : BoardLabels()) {
        const QRect around = Ink(label).adjusted(-1, -1, 1, 1);
        int covered = 0;
        QPoint first;
        for (int y = around.top(); y <= around.bottom(); ++y) {
            for (int x = around.left(); x <= around.right(); ++x) {
                if (BareBoard(bare.pixelColor(x, y))) continue;
                if (covered++ == 0) first = QPoint(x, y);
            }
        }
        EXPECT_EQ(covered, 0) << Name(label) << " covers a part, first at " << first.x() << ","
                              << first.y();
    }
}

// Changing the drawing means drawing the pictures again (resources/tools/draw_pictures.cpp).
TEST(BoardPicture, CorvaneShowsTheCurrentDrawing) {
    if (QFontInfo(QFont(QStringLiteral("DejaVu Sans"))).family() != u"DejaVu Sans")
        GTEST_SKIP() << "the pictures are drawn with DejaVu Sans, which is not installed";
    InitCorvaneResources();
    const QImage shipped = QImage(corvane_resources::kBoard).convertToFormat(QImage::Format_ARGB32);
    const QImage drawn = DrawBoard().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shipped.size(), drawn.size());
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor a = shipped.pixelColor(x, y), b = drawn.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                    std::abs(a.blue() - b.blue()) >
                48)
                ++differing;
        }
    }
    EXPECT_LE(differing, drawn.width() * drawn.height() / 500);
}

} // namespace
