#include "debug/debug_text.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

namespace {

constexpr int kFontHeight = 16;

} // namespace

QFont CreateDebugFont() {
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic")}) {
        if (!installed.contains(family)) continue;
        QFont font(family);
        font.setPixelSize(kFontHeight);
        font.setFixedPitch(true);
        font.setStyleHint(QFont::TypeWriter);
        return font;
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(kFontHeight);
    return font;
}

QSize CharacterCell(const QFont& font) {
    const QFontMetrics metrics(font);
    return QSize(metrics.horizontalAdvance(QLatin1Char('X')), metrics.height());
}

void DrawCellText(QPainter& painter, int y, const QString& text, int cellWidth) {
    const int baseline = y + painter.fontMetrics().ascent();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char(' '))
            painter.drawText(QPoint(int(i) * cellWidth, baseline), QString(c));
    }
}

void HideInsteadOfClosing(QWidget* window, QCloseEvent* event) {
    event->ignore();
    window->hide();
}
