/*
 * Formats and paints the port window. Each port in the row list takes two text lines, its pin
 * directions over its data byte in hex and in bits, drawn in fixed character cells with a rule
 * under each pair. The list given at construction fixes which ports show and the window's height;
 * SetRow and SetRowData change only rows in that list and repaint.
 */
#include "debug/wnd_port.h"

#include "debug/debug_text.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// The widest line a row has; the window is exactly this wide.
const QString kMeasure = QStringLiteral("PORTX : 0xFF   1-1-1-1 1-1-1-1");

// Indices 0 to 8 give '1' to '9' and 9 to 34 give 'A' to 'Z'; index 10 gives 'B'.
QChar PortName(int rowIndex) {
    return rowIndex < 9 ? QChar(u'1' + rowIndex) : QChar(u'A' + (rowIndex - 9));
}

// Bits run from bit 7 down, and separators[i] follows the i-th character from the left: 0xA5 with
// "--- ---" gives "1-0-1-0 0-1-0-1".
QString Bits(uint8_t value, char one, char zero, const char* separators) {
    QString text;
    for (int bit = 7; bit >= 0; --bit) {
        text += QLatin1Char((value >> bit & 1) ? one : zero);
        if (bit > 0) text += QLatin1Char(separators[7 - bit]);
    }
    return text;
}

} // namespace

QStringList PortRowLines(QChar name, const PortRow& row) {
    // Fifteen spaces put each direction letter over its data bit.
    return {QString(15, QLatin1Char(' ')) + Bits(row.direction, 'O', 'I', "       "),
            QStringLiteral("PORT%1 : 0x%2   %3")
                .arg(name)
                .arg(QString::number(row.data, 16).rightJustified(2, QLatin1Char('0')).toUpper())
                .arg(Bits(row.data, '1', '0', "--- ---"))};
}

void CWndPort::SetRowList(const std::vector<int>& ports) {
    rows_.fill(PortRow{});
    rowsInUse_ = 0;
    for (int number : ports) {
        if (number == kListEnd) break;
        // Numbers outside 1 to 35 are skipped, and a repeated number is counted once.
        if (number < 1 || number > kRowCount) continue;
        PortRow& row = rows_[size_t(number - 1)];
        if (!row.inUse) ++rowsInUse_;
        row.inUse = true;
    }
}

CWndPort::CWndPort(QWidget* owner, const std::vector<int>& ports)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      font_(CreateDebugFont()) {
    SetRowList(ports);
    setWindowTitle(QStringLiteral("入出力ポート"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    const QFontMetrics metrics(font_);
    // Two lines per row in use; an empty list gives a window of zero height.
    setFixedSize(metrics.horizontalAdvance(kMeasure), rowsInUse_ * 2 * metrics.height());
}

void CWndPort::SetRow(int portIndex, uint8_t direction, uint8_t data) {
    // portIndex is the port number minus 1. Ports without a row are ignored.
    if (!InUse(portIndex)) return;
    rows_[size_t(portIndex)].direction = direction;
    rows_[size_t(portIndex)].data = data;
    update();
}

void CWndPort::SetRowData(int portIndex, uint8_t data) {
    if (!InUse(portIndex)) return;
    rows_[size_t(portIndex)].data = data;
    update();
}

QStringList CWndPort::Lines() const {
    QStringList lines;
    for (int r = 0; r < kRowCount; ++r)
        if (rows_[size_t(r)].inUse) lines << PortRowLines(PortName(r), rows_[size_t(r)]);
    return lines;
}

void CWndPort::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    painter.setFont(font_);
    const int cellWidth = CharacterCell(font_).width();
    const int lineHeight = painter.fontMetrics().height();
    const QStringList lines = Lines();
    int y = 0;
    // Lines go in pairs, and the rule is drawn on the last pixel line of each pair.
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        DrawCellText(painter, y, lines[i], cellWidth);
        DrawCellText(painter, y + lineHeight, lines[i + 1], cellWidth);
        y += 2 * lineHeight;
        painter.drawLine(0, y - 1, width(), y - 1);
    }
}

void CWndPort::closeEvent(QCloseEvent* event) {
    HideInsteadOfClosing(this, event);
}
