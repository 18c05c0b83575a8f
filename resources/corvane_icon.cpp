#include "resources/corvane_icon.h"

#include <QFont>
#include <QPainter>
#include <QPen>

namespace {

const QColor kPcb(24, 112, 64);
const QColor kPcbDark(16, 84, 48);

} // namespace

QImage CorvaneIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    p.setPen(QPen(kPcbDark, 2));
    p.setBrush(kPcb);
    p.drawRoundedRect(QRectF(3, 5, 58, 54), 5, 5);
    // LCD.
    p.setPen(QPen(QColor(28, 30, 24), 2));
    p.setBrush(QColor(184, 212, 72));
    p.drawRect(QRectF(9, 35, 46, 17));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(74, 87, 93));
    for (int i = 0; i < 5; ++i)
        p.drawRect(QRectF(12 + i * 8.5, 39, 6, 9));
    // MPU.
    p.setBrush(QColor(200, 200, 196));
    for (int i = 0; i < 6; ++i) {
        p.drawRect(QRectF(21 + i * 4, 8, 2, 3));
        p.drawRect(QRectF(21 + i * 4, 28, 2, 3));
    }
    p.setBrush(QColor(40, 40, 44));
    p.drawRect(QRectF(18, 11, 28, 17));
    p.setPen(QColor(220, 220, 216));
    QFont font("DejaVu Sans");
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(18, 11, 28, 17), Qt::AlignCenter, "H8");
    // LEDs.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 255, 60));
    p.drawEllipse(QPointF(53, 15), 4, 4);
    p.setBrush(QColor(168, 206, 150));
    p.drawEllipse(QPointF(53, 25), 4, 4);
    p.setBrush(QColor(220, 40, 40));
    p.drawEllipse(QPointF(10, 17), 4, 4);
    p.setBrush(QColor(40, 200, 220));
    p.drawEllipse(QPointF(10, 27), 4, 4);
    return image;
}
