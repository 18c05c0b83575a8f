#include "board/ui/wnd_sc1602.h"

#include "resources/corvane_resources.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

namespace {

// s: screen pixels per LCD dot. The module picture places its glass so that the cells,
// 5 x 8 dots on a pitch of 7 x 9 dots, start at (84, 60).
constexpr int s = CWndSC1602::kScale;
constexpr int kCellDotsWide = 5;
constexpr int kCellDotsHigh = 10;
constexpr int kGlyphWidth = kCellDotsWide * s;
constexpr int kGlyphHeight = kCellDotsHigh * s;
constexpr int kOriginX = 84;
constexpr int kOriginY = 60;
constexpr int kPitchX = 7 * s;
constexpr int kPitchY = 9 * s;
// In 1-line mode with the 5 x 10 font, glyph rows 8 and 9 go one screen pixel below the top
// of the second line's cells.
constexpr int kLowerBandY = 61 + 9 * s;

QImage EmptyGlyph(QRgb fill) {
    QImage glyph(kGlyphWidth, kGlyphHeight, QImage::Format_RGB32);
    glyph.fill(fill);
    return glyph;
}

} // namespace

CWndSC1602::CWndSC1602(QWidget* parent, QPoint position) : QWidget(parent), lcd_(ownLcd_) {
    Start(position);
    ResetLcd();
}

CWndSC1602::CWndSC1602(QWidget* parent, QPoint position, Sc1602Controller& lcd)
    : QWidget(parent), lcd_(lcd) {
    Start(position);
}

CWndSC1602::~CWndSC1602() {
    lcd_.SetListener(nullptr);
}

void CWndSC1602::Start(QPoint position) {
    InitCorvaneResources();
    picture_ = QImage(QString::fromLatin1(corvane_resources::kLcdModule))
                   .convertToFormat(QImage::Format_RGB32);
    setObjectName(QString::number(kControlId));
    setGeometry(QRect(position, picture_.size()));
    setAttribute(Qt::WA_OpaquePaintEvent);
    BuildGlyphs();
    lcd_.SetListener(this);
    blinkTimer_.start(kBlinkMs, this);
    show();
}

QPoint CWndSC1602::CellOrigin(int line, int column) {
    return QPoint(kOriginX + kPitchX * column, kOriginY + kPitchY * line);
}

void CWndSC1602::BuildGlyphs() {
    const QImage generator = QImage(QString::fromLatin1(corvane_resources::kCharacterGenerator))
                                 .convertToFormat(QImage::Format_RGB32);
    for (int code = 0; code < 256; ++code) {
        if (generator.isNull()) {
            imageGlyphs_[code] = EmptyGlyph(qRgb(0, 0, 0));
            maskGlyphs_[code] = EmptyGlyph(qRgb(255, 255, 255));
            continue;
        }
        const QImage cell =
            generator
                .copy(kCellDotsWide * (code >> 4), kCellDotsHigh * (code & 0xF), kCellDotsWide,
                      kCellDotsHigh)
                .scaled(kGlyphWidth, kGlyphHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QImage image = cell;
        image.invertPixels();
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (qGray(line[x]) >= 128) line[x] = kDotColour;
        }
        imageGlyphs_[code] = image;
        maskGlyphs_[code] = cell;
    }
    // A controller that lives elsewhere may already hold user characters.
    for (int character = 0; character < Sc1602Controller::kUserCharacters; ++character)
        for (int row = 0; row < 8; ++row)
            PaintUserCharacterRow(character, row, lcd_.UserCharacterRow(character, row));
}

void CWndSC1602::PaintUserCharacterRow(int character, int row, uint8_t pattern) {
    for (int code : {character, character + 8}) {
        QPainter image(&imageGlyphs_[code]);
        QPainter mask(&maskGlyphs_[code]);
        for (int column = 0; column < kCellDotsWide; ++column) {
            const bool lit = pattern >> (4 - column) & 1;
            const QRect block(column * s, row * s, s, s);
            image.fillRect(block, lit ? QColor::fromRgb(kDotColour) : QColor(Qt::black));
            mask.fillRect(block, lit ? Qt::black : Qt::white);
        }
    }
}

void CWndSC1602::LcdChanged() {
    update();
}

void CWndSC1602::LcdUserCharacterChanged(int character, int row, uint8_t pattern) {
    PaintUserCharacterRow(character, row, pattern);
    update();
}

QRect CWndSC1602::CursorArea() const {
    int line = 0;
    int column = 0;
    if (!lcd_.CursorCell(line, column)) return QRect();
    const int height = lcd_.TallFont() ? 12 * s : 7 * s;
    return QRect(CellOrigin(line, column), QSize(kGlyphWidth, height));
}

void CWndSC1602::BlinkTick() {
    blinkPhase_ = !blinkPhase_;
    const QRect area = CursorArea();
    if (!area.isEmpty()) update(area);
}

void CWndSC1602::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blinkTimer_.timerId())
        BlinkTick();
    else
        QWidget::timerEvent(event);
}

void CWndSC1602::DrawGlyphRows(QPainter& painter, QPoint at, uint8_t code, int firstRow,
                               int rows) const {
    const QRect source(0, firstRow * s, kGlyphWidth, rows * s);
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter.drawImage(at, maskGlyphs_[code], source);
    painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    painter.drawImage(at, imageGlyphs_[code], source);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void CWndSC1602::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
    if (!lcd_.DisplayOn()) return;

    const bool tall = lcd_.TallFont();
    for (int line = 0; line < kLines; ++line) {
        for (int column = 0; column < kColumns; ++column) {
            uint8_t code = 0;
            if (!lcd_.ShownCode(line, column, code)) continue;
            const QPoint origin = CellOrigin(line, column);
            DrawGlyphRows(painter, origin, code, 0, 8);
            // The lower band has glyph rows 8 and 9 only: its third dot row stays empty.
            if (tall) DrawGlyphRows(painter, QPoint(origin.x(), kLowerBandY), code, 8, 2);
        }
    }

    int line = 0;
    int column = 0;
    if (!lcd_.CursorCell(line, column)) return;
    const QPoint origin = CellOrigin(line, column);
    const QColor dot = QColor::fromRgb(kDotColour);
    if (lcd_.BlinkOn() && blinkPhase_) {
        painter.fillRect(QRect(origin, QSize(kGlyphWidth, 7 * s)), dot);
        if (tall)
            painter.fillRect(QRect(origin + QPoint(0, 9 * s), QSize(kGlyphWidth, 3 * s)), dot);
    }
    const int underline = tall ? 11 * s : 6 * s;
    painter.fillRect(QRect(origin + QPoint(0, underline), QSize(kGlyphWidth, s)), dot);
}
