#include "console/lumbrel_icon.h"

#include <QPainter>
#include <QPixmap>

QImage LumbrelIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    // Board.
    p.setPen(QPen(QColor(20, 60, 20), 1));
    p.setBrush(QColor(40, 130, 60));
    p.drawRoundedRect(QRectF(1.5, 4.5, 29, 23), 2, 2);
    // LCD glass with two lines of dots.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(170, 200, 90));
    p.drawRect(QRectF(5, 8, 22, 10));
    p.setBrush(QColor(74, 87, 93));
    for (int col = 0; col < 5; ++col) {
        p.drawRect(QRectF(7 + 4 * col, 10, 3, 2.5));
        p.drawRect(QRectF(7 + 4 * col, 14, 3, 2.5));
    }
    // Two LEDs.
    p.setBrush(QColor(220, 255, 60));
    p.drawEllipse(QRectF(6, 21, 4, 4));
    p.setBrush(QColor(150, 190, 120));
    p.drawEllipse(QRectF(12, 21, 4, 4));
    return image;
}

QIcon LumbrelIcon() {
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(LumbrelIconImage(16)));
    icon.addPixmap(QPixmap::fromImage(LumbrelIconImage(32)));
    return icon;
}
