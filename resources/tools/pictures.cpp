// Draws Corvane's pictures. Sizes and positions follow the board view's layout; the widgets sit
// on top of the board picture, so the board draws only their outlines and labels.

#include "resources/tools/pictures.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace pictures {

namespace {

// PCB colours.
const QColor kPcbDark(16, 84, 48);
const QColor kSilk(236, 240, 228);
const QColor kPad(214, 188, 110);
const QColor kHole(30, 30, 28);

QFont SilkFont(int pixelSize, bool bold = false) {
    QFont font("DejaVu Sans");
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QImage NewImage(int width, int height, QColor fill) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

// A plated through-hole pad.
void Pad(QPainter& p, QPointF centre, qreal radius, bool square = false) {
    p.setPen(Qt::NoPen);
    p.setBrush(kPad);
    if (square)
        p.drawRect(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius));
    else
        p.drawEllipse(centre, radius, radius);
    p.setBrush(kHole);
    p.drawEllipse(centre, radius * 0.45, radius * 0.45);
}

void Trace(QPainter& p, const QPolygonF& path, qreal width = 2.0) {
    p.setPen(QPen(kTrace, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(path);
}

void SilkText(QPainter& p, QRectF box, const QString& text, int size, int flags = Qt::AlignCenter,
              bool bold = false) {
    p.setPen(kSilk);
    p.setFont(SilkFont(size, bold));
    p.drawText(box, flags, text);
}

void SilkRect(QPainter& p, QRectF box, qreal width = 1.0) {
    p.setPen(QPen(kSilk, width));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
}

// A resistor or capacitor body between two pads, drawn as a silkscreen outline.
void Passive(QPainter& p, QPointF a, QPointF b, bool capacitor) {
    Pad(p, a, 3.2);
    Pad(p, b, 3.2);
    const QLineF line(a, b);
    const QPointF mid = line.center();
    p.save();
    p.translate(mid);
    p.rotate(-line.angle());
    const qreal half = line.length() / 2 - 6;
    p.setPen(QPen(kSilk, 1));
    p.setBrush(Qt::NoBrush);
    if (capacitor) {
        p.drawLine(QPointF(-half, 0), QPointF(-2, 0));
        p.drawLine(QPointF(2, 0), QPointF(half, 0));
        p.drawLine(QPointF(-2, -5), QPointF(-2, 5));
        p.drawLine(QPointF(2, -5), QPointF(2, 5));
    } else {
        p.drawRoundedRect(QRectF(-half + 2, -3.5, 2 * half - 4, 7), 2, 2);
    }
    p.restore();
}

// The H8/3048F in its 100-pin QFP, seen from above.
void QfpChip(QPainter& p, QRectF body) {
    const int pinsPerSide = 25;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 200, 196));
    for (int i = 0; i < pinsPerSide; ++i) {
        const qreal t = (i + 0.5) / pinsPerSide;
        const qreal x = body.left() + 4 + t * (body.width() - 8);
        const qreal y = body.top() + 4 + t * (body.height() - 8);
        p.drawRect(QRectF(x - 0.7, body.top() - 5, 1.4, 5));
        p.drawRect(QRectF(x - 0.7, body.bottom(), 1.4, 5));
        p.drawRect(QRectF(body.left() - 5, y - 0.7, 5, 1.4));
        p.drawRect(QRectF(body.right(), y - 0.7, 5, 1.4));
    }
    QLinearGradient shade(body.topLeft(), body.bottomRight());
    shade.setColorAt(0, QColor(58, 58, 62));
    shade.setColorAt(1, QColor(30, 30, 34));
    p.setBrush(shade);
    p.setPen(QPen(QColor(12, 12, 14), 1));
    p.drawRect(body);
    p.setBrush(QColor(70, 70, 74));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(body.left() + 7, body.top() + 7), 2.5, 2.5);
    // The marking: the family name over the part number.
    p.setPen(QColor(190, 190, 186));
    p.setFont(SilkFont(10, true));
    p.drawText(body.adjusted(0, -8, 0, 0), Qt::AlignCenter, "H8/3048F");
    p.setFont(SilkFont(7));
    p.drawText(body.adjusted(0, 18, 0, 0), Qt::AlignCenter, "HD64F3048F16");
}

// A 9-pin D-sub connector seen from above, for a serial channel.
void DSub(QPainter& p, QRectF box) {
    p.setPen(QPen(QColor(140, 140, 140), 1));
    QLinearGradient metal(box.topLeft(), box.bottomLeft());
    metal.setColorAt(0, QColor(214, 214, 210));
    metal.setColorAt(1, QColor(150, 150, 146));
    p.setBrush(metal);
    p.drawRoundedRect(box, 2, 2);
    const QRectF shell = box.adjusted(10, 5, -10, -5);
    p.setBrush(QColor(40, 40, 42));
    p.drawRoundedRect(shell, 3, 3);
    p.setBrush(QColor(210, 190, 120));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(shell.left() + 6 + i * (shell.width() - 12) / 4, shell.top() + 5),
                      1.6, 1.6);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(shell.left() + 9 + i * (shell.width() - 18) / 3, shell.bottom() - 5),
                      1.6, 1.6);
    for (qreal x : {box.left() + 5, box.right() - 5}) {
        p.setBrush(QColor(120, 120, 118));
        p.drawEllipse(QPointF(x, box.center().y()), 3, 3);
        p.setBrush(kHole);
        p.drawEllipse(QPointF(x, box.center().y()), 1.3, 1.3);
    }
}

void Crystal(QPainter& p, QRectF box) {
    QLinearGradient metal(box.topLeft(), box.bottomLeft());
    metal.setColorAt(0, QColor(230, 230, 226));
    metal.setColorAt(1, QColor(160, 160, 156));
    p.setPen(QPen(QColor(120, 120, 118), 1));
    p.setBrush(metal);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setPen(QColor(80, 80, 80));
    p.setFont(SilkFont(7));
    p.drawText(box, Qt::AlignCenter, "16.000");
}

void ElectrolyticCap(QPainter& p, QPointF centre, qreal radius) {
    p.setPen(QPen(kSilk, 1));
    p.setBrush(QColor(30, 40, 90));
    p.drawEllipse(centre, radius, radius);
    p.setBrush(QColor(150, 160, 200));
    p.setPen(Qt::NoPen);
    p.drawPie(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 60 * 16,
              60 * 16);
    p.setPen(QPen(QColor(170, 170, 176), 1));
    p.drawLine(centre + QPointF(-radius * 0.5, 0), centre + QPointF(radius * 0.5, 0));
    p.drawLine(centre + QPointF(0, -radius * 0.5), centre + QPointF(0, radius * 0.5));
}

// A DIL package (regulator driver, RS-232 level converter) with its pins.
void DilChip(QPainter& p, QRectF body, int pinsPerSide, const QString& name) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 200, 196));
    for (int i = 0; i < pinsPerSide; ++i) {
        const qreal x = body.left() + 5 + i * (body.width() - 10) / (pinsPerSide - 1);
        p.drawRect(QRectF(x - 1.5, body.top() - 3, 3, 3));
        p.drawRect(QRectF(x - 1.5, body.bottom(), 3, 3));
    }
    p.setBrush(QColor(38, 38, 42));
    p.setPen(QPen(QColor(10, 10, 12), 1));
    p.drawRect(body);
    p.setPen(QColor(70, 70, 74));
    p.drawArc(QRectF(body.left() - 4, body.center().y() - 4, 8, 8), -90 * 16, 180 * 16);
    p.setPen(QColor(190, 190, 186));
    p.setFont(SilkFont(8, true));
    p.drawText(body, Qt::AlignCenter, name);
}

void MountingHole(QPainter& p, QPointF centre) {
    p.setPen(Qt::NoPen);
    p.setBrush(kPad);
    p.drawEllipse(centre, 7, 7);
    p.setBrush(QColor(70, 60, 40));
    p.drawEllipse(centre, 4, 4);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The mother board: 604 x 317.

namespace {

// Where the board view puts its device windows; their pictures cover the board there.
const QRect kLcdWindow(126, 145, 478, 172);
const QRect kTactWindows[4] = {
    {32, 226, 35, 37}, {32, 172, 35, 37}, {87, 226, 35, 37}, {87, 172, 35, 37}};
const char* const kTactNames[4] = {"SW1 [Z]", "SW2 [A]", "SW3 [X]", "SW4 [S]"};
const QRect kDipWindow(466, 46, 118, 52);
const QRect kLedWindows[2] = {{501, 11, 34, 34}, {541, 11, 34, 34}};

// The parts the board draws itself.
const QPointF kMountingHoles[3] = {{14, 14}, {590, 14}, {14, 303}};
constexpr qreal kMountingHoleRadius = 7;
const QRectF kSerialConnector(12, 34, 62, 30);
const QRectF kLevelConverter(84, 22, 44, 18); // body; the pins stick out 3 pixels
const QRectF kMpu(172, 28, 156, 100);         // body; the pins stick out 5 pixels
struct PassivePlace {
    QPointF a, b;
    bool capacitor;
};
const PassivePlace kPassives[5] = {{{90, 52}, {118, 52}, true},    // C1
                                   {{90, 74}, {118, 74}, true},    // C2
                                   {{350, 90}, {380, 90}, true},   // C5
                                   {{350, 112}, {380, 112}, true}, // C6
                                   {{350, 24}, {380, 24}, false}}; // R1
// Above and below the line of its pads, a capacitor's plates reach 5 pixels and their square
// caps half a pixel more; a resistor's body 3.5 pixels and its pen half a pixel more.
constexpr qreal kPassivePad = 3.2, kCapacitorHalfHeight = 5.5, kResistorHalfHeight = 4;
const QPointF kElectrolytic(104, 100);
constexpr qreal kElectrolyticRadius = 7;
const QRectF kPowerJack(10, 84, 34, 26);
const QRectF kRegulator(56, 78, 22, 22); // tab and body; the pads below to y = 108.4
const QRectF kCrystal(352, 56, 40, 14);
const QRectF kResetSwitch(404, 120, 18, 18);
const QPointF kModeJumper(438, 124); // 3 x 2 pads, 8 pixels apart
constexpr qreal kJumperPad = 2.6;

// A silkscreen outline on the pixels right around a device window.
QRect AroundWindow(const QRect& window) {
    return window.adjusted(-1, -1, 1, 1);
}

// A one-pixel line on the border pixels of `pixels`, crisp with antialiasing on.
void Outline(QPainter& p, const QRect& pixels) {
    SilkRect(p, QRectF(pixels).adjusted(0.5, 0.5, -0.5, -0.5));
}

QRectF Around(QPointF centre, qreal radius) {
    return QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
}

} // namespace

std::vector<BoardPart> BoardParts() {
    std::vector<BoardPart> parts;
    for (QPointF hole : kMountingHoles)
        parts.push_back({"mounting hole", Around(hole, kMountingHoleRadius)});
    parts.push_back({"CN1", kSerialConnector});
    parts.push_back({"MAX232", kLevelConverter.adjusted(0, -3, 0, 3)});
    for (const PassivePlace& passive : kPassives) {
        const qreal half = passive.capacitor ? kCapacitorHalfHeight : kResistorHalfHeight;
        parts.push_back({passive.capacitor ? "capacitor" : "resistor",
                         QRectF(passive.a.x() - kPassivePad, passive.a.y() - half,
                                passive.b.x() - passive.a.x() + 2 * kPassivePad, 2 * half)});
    }
    parts.push_back({"C3", Around(kElectrolytic, kElectrolyticRadius + 0.5)});
    parts.push_back({"DC jack", kPowerJack.adjusted(-0.5, -0.5, 0.5, 0.5)});
    parts.push_back({"7805", QRectF(kRegulator.left() - 0.5, kRegulator.top() - 0.5,
                                    kRegulator.width() + 1, 108.4 - kRegulator.top() + 0.5)});
    parts.push_back({"U1", kMpu.adjusted(-5, -5, 5, 5)});
    parts.push_back({"X1", kCrystal.adjusted(-0.5, -0.5, 0.5, 0.5)});
    parts.push_back({"RESET", kResetSwitch.adjusted(-0.5, -0.5, 0.5, 0.5)});
    parts.push_back({"MD", QRectF(kModeJumper.x() - kJumperPad, kModeJumper.y() - kJumperPad,
                                  16 + 2 * kJumperPad, 8 + 2 * kJumperPad)});
    for (const QRect& tact : kTactWindows)
        parts.push_back({"tact switch", AroundWindow(tact)});
    parts.push_back({"DIP switch", AroundWindow(kDipWindow)});
    for (const QRect& led : kLedWindows)
        parts.push_back({"LED", led});
    // The module's outline runs along its top and left; the module reaches the board's edges.
    parts.push_back({"LCD", QRect(kLcdWindow.topLeft() - QPoint(2, 2),
                                  QPoint(kBoardWidth - 1, kBoardHeight - 1))});
    return parts;
}

std::vector<SilkLabel> BoardLabels() {
    constexpr int kCentre = Qt::AlignCenter, kLeft = Qt::AlignLeft | Qt::AlignVCenter,
                  kRight = Qt::AlignRight | Qt::AlignVCenter;
    std::vector<SilkLabel> labels = {
        {QRectF(12, 66, 62, 12), "CN1 SCI1", 9, kCentre},
        {QRectF(84, 58, 40, 10), "C1", 8, kCentre},
        {QRectF(84, 80, 40, 10), "C2", 8, kCentre},
        {QRectF(84, 108, 40, 11), "C3", 8, kCentre},
        {QRectF(6, 112, 44, 11), "DC 5V", 9, kCentre},
        {QRectF(50, 112, 34, 11), "7805", 8, kCentre},
        // Above the chip: below it the LCD module leaves no room.
        {QRectF(232, 8, 96, 13), "U1  H8/3048F", 9, kRight},
        {QRectF(352, 71, 40, 11), "X1", 8, kCentre},
        {QRectF(345, 96, 40, 10), "C5", 8, kCentre},
        {QRectF(345, 118, 40, 10), "C6", 8, kCentre},
        {QRectF(345, 29, 40, 10), "R1", 8, kCentre},
        {QRectF(396, 108, 34, 11), "RESET", 7, kCentre},
        {QRectF(434, 108, 24, 11), "MD", 7, kCentre},
        {QRectF(28, 154, 94, 12), "PUSH SW  P4.4-P4.7", 8, kLeft},
        {QRectF(462, 102, 126, 12), "SW5  DIP SW  P2", 9, kCentre},
        {QRectF(430, 4, 66, 12), "LED1  LED2", 8, kRight},
        {QRectF(430, 16, 66, 12), "P5.0  P5.1", 8, kRight},
        {QRectF(336, 128, 66, 12), "LCD  SC1602", 9, kLeft},
        {QRectF(28, 280, 96, 16), "Corvane", 14, kLeft, true},
        {QRectF(28, 296, 96, 12), "H8/3048F MOTHER BOARD", 7, kLeft},
    };
    for (int i = 0; i < 4; ++i) {
        const QRect& tact = kTactWindows[i];
        labels.push_back({QRectF(tact.x() - 4, tact.y() + 38, 44, 13), kTactNames[i], 9, kCentre});
    }
    return labels;
}

void DrawSilkLabel(QImage& image, const SilkLabel& label) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    SilkText(p, label.box, label.text, label.pixelSize, label.flags, label.bold);
}

QImage DrawBoard(bool labels) {
    QImage image = NewImage(kBoardWidth, kBoardHeight, kPcb);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Board edge and a faint copper pour.
    p.setPen(QPen(kPcbDark, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5, 1.5, 601, 314));
    p.setPen(QPen(QColor(30, 124, 72), 1));
    p.drawRect(QRectF(6, 6, 592, 305));

    // Traces first, the parts go over them.
    for (int i = 0; i < 6; ++i) {
        Trace(p, {QPointF(166, 40 + i * 8), QPointF(140, 40 + i * 8), QPointF(128, 52 + i * 8),
                  QPointF(128, 150 + i * 2)});
    }
    // Port 3 to the LCD header.
    for (int i = 0; i < 6; ++i)
        Trace(p, {QPointF(210 + i * 8, 134), QPointF(210 + i * 8, 140)}, 1.6);
    // Port 4 to the tact switches.
    Trace(p, {QPointF(166, 118), QPointF(120, 118), QPointF(104, 134), QPointF(104, 168)});
    Trace(p, {QPointF(166, 124), QPointF(124, 124), QPointF(112, 136), QPointF(112, 168)});
    Trace(p, {QPointF(166, 112), QPointF(70, 112), QPointF(50, 132), QPointF(50, 168)});
    Trace(p, {QPointF(166, 106), QPointF(66, 106), QPointF(42, 130), QPointF(42, 168)});
    // Port 2 to the DIP switch, port 5 to the LEDs.
    for (int i = 0; i < 8; ++i)
        Trace(p,
              {QPointF(334, 44 + i * 5), QPointF(420, 44 + i * 5), QPointF(440, 100 + i * 1.0),
               QPointF(472 + i * 14, 100 + i * 1.0), QPointF(476 + i * 14, 98)},
              1.4);
    Trace(p, {QPointF(334, 30), QPointF(400, 30), QPointF(420, 10), QPointF(490, 10),
              QPointF(500, 20)});
    Trace(p, {QPointF(334, 36), QPointF(404, 36), QPointF(424, 16), QPointF(486, 16),
              QPointF(486, 50), QPointF(540, 50), QPointF(546, 42)});
    // Serial lines from SCI1 to the level converter and the connector.
    for (int i = 0; i < 4; ++i)
        Trace(p,
              {QPointF(200 + i * 8, 22), QPointF(200 + i * 8, 14), QPointF(110 + i * 6, 14),
               QPointF(96 + i * 6, 28)},
              1.4);

    for (QPointF hole : kMountingHoles)
        MountingHole(p, hole);

    // Serial connector and its RS-232 level converter.
    DSub(p, kSerialConnector);
    DilChip(p, kLevelConverter, 8, "MAX232");
    for (const PassivePlace& passive : kPassives)
        Passive(p, passive.a, passive.b, passive.capacitor);
    ElectrolyticCap(p, kElectrolytic, kElectrolyticRadius);

    // Power: jack, regulator, filter capacitor.
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(QColor(34, 34, 36));
    p.drawRoundedRect(kPowerJack, 3, 3);
    const QPointF jack(kPowerJack.left() + 14, kPowerJack.center().y());
    p.setBrush(QColor(60, 60, 60));
    p.drawEllipse(jack, 8, 8);
    p.setBrush(QColor(180, 180, 176));
    p.drawEllipse(jack, 2.5, 2.5);
    p.setBrush(QColor(40, 40, 44));
    p.setPen(QPen(QColor(10, 10, 10), 1));
    p.drawRect(kRegulator.adjusted(0, 6, 0, 0));
    p.setBrush(QColor(190, 190, 186));
    p.drawRect(QRectF(kRegulator.topLeft(), QSizeF(kRegulator.width(), 6)));
    for (int i = 0; i < 3; ++i)
        Pad(p, QPointF(kRegulator.left() + 4 + i * 7, 106), 2.4, i == 0);
    Trace(p, {QPointF(kPowerJack.right(), jack.y()), QPointF(kRegulator.left(), jack.y())});

    // The MPU and its crystal.
    QfpChip(p, kMpu);
    Crystal(p, kCrystal);

    // Reset switch and mode jumpers.
    p.setPen(QPen(kSilk, 1));
    p.setBrush(QColor(60, 60, 64));
    p.drawRect(kResetSwitch);
    p.setBrush(QColor(20, 20, 20));
    p.drawEllipse(kResetSwitch.center(), 5, 5);
    for (int i = 0; i < 3; ++i) {
        Pad(p, kModeJumper + QPointF(i * 8, 0), kJumperPad, i == 0);
        Pad(p, kModeJumper + QPointF(i * 8, 8), kJumperPad);
    }

    // Outlines under the device windows: the tact switches, the DIP switch, and the LCD
    // module's top and left edges (it reaches the board's right and bottom edges).
    for (const QRect& tact : kTactWindows)
        Outline(p, AroundWindow(tact));
    Outline(p, AroundWindow(kDipWindow));
    const QPointF lcd = QPointF(kLcdWindow.topLeft()) - QPointF(1.5, 1.5);
    p.setPen(QPen(kSilk, 1));
    p.drawLine(lcd, QPointF(kBoardWidth, lcd.y()));
    p.drawLine(lcd, QPointF(lcd.x(), kBoardHeight));
    p.end();

    if (labels) {
        for (const SilkLabel& label : BoardLabels())
            DrawSilkLabel(image, label);
    }
    return image;
}

// ---------------------------------------------------------------------------------------------
// The LCD module: 478 x 172, character cells at x = 84 + 21 col, y = 60 + 27 row (3 px a dot).

QImage DrawLcdModule() {
    QImage image = NewImage(478, 172, kPcb);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    p.setPen(QPen(kPcbDark, 2));
    p.setBrush(kPcb);
    p.drawRect(QRectF(1, 1, 476, 170));
    for (QPointF c : {QPointF(12, 12), QPointF(466, 12), QPointF(12, 160), QPointF(466, 160)})
        MountingHole(p, c);
    // The 16-pin interface header along the top edge.
    for (int i = 0; i < 16; ++i)
        Pad(p, QPointF(74 + i * 10, 10), 3, i == 0);
    p.setFont(SilkFont(7));
    p.setPen(kSilk);
    p.drawText(QRectF(60, 14, 30, 10), Qt::AlignLeft, "1");
    p.drawText(QRectF(218, 14, 30, 10), Qt::AlignLeft, "16");
    SilkText(p, QRectF(250, 3, 140, 14), "SC1602BS*B", 9, Qt::AlignLeft | Qt::AlignVCenter);

    // Metal bezel.
    const QRectF bezel(24, 26, 430, 124);
    QLinearGradient metal(bezel.topLeft(), bezel.bottomLeft());
    metal.setColorAt(0, QColor(208, 208, 204));
    metal.setColorAt(0.5, QColor(172, 172, 168));
    metal.setColorAt(1, QColor(140, 140, 136));
    p.setPen(QPen(QColor(96, 96, 94), 1));
    p.setBrush(metal);
    p.drawRect(bezel);
    p.setBrush(QColor(120, 120, 118));
    p.setPen(Qt::NoPen);
    for (QPointF c : {QPointF(34, 36), QPointF(444, 36), QPointF(34, 140), QPointF(444, 140)})
        p.drawEllipse(c, 3, 3);

    // Black frame of the glass and the backlit viewing area.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(QColor(28, 30, 24));
    p.drawRect(QRect(58, 42, 382, 90));
    const QRect glass(64, 47, 370, 80);
    QLinearGradient backlight(glass.topLeft(), glass.bottomLeft());
    backlight.setColorAt(0, QColor(172, 202, 60));
    backlight.setColorAt(0.5, QColor(184, 212, 72));
    backlight.setColorAt(1, QColor(164, 194, 56));
    p.setBrush(backlight);
    p.drawRect(glass);

    // The unlit dot matrix shows faintly through the glass.
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 16; ++col) {
            const int x0 = 84 + 21 * col;
            const int y0 = 60 + 27 * row;
            for (int dy = 0; dy < 8; ++dy) {
                for (int dx = 0; dx < 5; ++dx) {
                    const QColor under = image.pixelColor(x0 + dx * 3 + 1, y0 + dy * 3 + 1);
                    p.fillRect(QRect(x0 + dx * 3, y0 + dy * 3, 3, 3), under.darker(106));
                }
            }
        }
    }
    // A polariser edge highlight.
    p.setPen(QColor(210, 230, 120));
    p.drawLine(glass.left(), glass.top(), glass.right(), glass.top());
    return image;
}

// ---------------------------------------------------------------------------------------------
// Tact switches: 35 x 37, a 12 mm switch seen from above, a round cap in its colour.

namespace {

// The pressed button: the cap's lightness in blue, with a quarter of its own colour left.
QColor TintBlue(QColor c) {
    const QColor blue = QColor::fromHsl(220, 190, std::clamp(c.lightness(), 80, 190));
    return QColor((c.red() * 25 + blue.red() * 75) / 100,
                  (c.green() * 25 + blue.green() * 75) / 100,
                  (c.blue() * 25 + blue.blue() * 75) / 100);
}

} // namespace

QImage DrawTactSwitch(QColor cap, bool pressed) {
    QImage image = NewImage(35, 37, kPcb);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Legs.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(196, 196, 192));
    for (QRectF leg :
         {QRectF(2, 4, 3, 5), QRectF(30, 4, 3, 5), QRectF(2, 28, 3, 5), QRectF(30, 28, 3, 5)})
        p.drawRect(leg);
    // Body and metal cover.
    const QRectF body(4, 3, 27, 31);
    p.setBrush(QColor(30, 30, 32));
    p.drawRoundedRect(body, 2, 2);
    QLinearGradient metal(body.topLeft(), body.bottomRight());
    metal.setColorAt(0, QColor(220, 220, 216));
    metal.setColorAt(1, QColor(150, 150, 146));
    p.setBrush(metal);
    p.drawRoundedRect(body.adjusted(2, 3, -2, -3), 2, 2);
    for (QPointF rivet :
         {QPointF(8.5, 9.5), QPointF(26.5, 9.5), QPointF(8.5, 27.5), QPointF(26.5, 27.5)}) {
        p.setBrush(QColor(120, 120, 118));
        p.drawEllipse(rivet, 1.4, 1.4);
    }
    // Cap.
    const QColor face = pressed ? TintBlue(cap) : cap;
    const QPointF centre(17.5, pressed ? 19.0 : 18.5);
    const qreal radius = pressed ? 9.0 : 9.5;
    p.setBrush(QColor(0, 0, 0, 90));
    if (!pressed) p.drawEllipse(centre + QPointF(1, 1.5), radius, radius);
    QRadialGradient shade(centre - QPointF(3, 3), radius * 1.6);
    shade.setColorAt(0, pressed ? face.darker(105) : face.lighter(140));
    shade.setColorAt(0.6, pressed ? face.darker(115) : face);
    shade.setColorAt(1, face.darker(pressed ? 150 : 135));
    p.setBrush(shade);
    p.setPen(QPen(face.darker(200), 1));
    p.drawEllipse(centre, radius, radius);
    return image;
}

// ---------------------------------------------------------------------------------------------
// DIP switch: body 118 x 52 with the word ON and the pole numbers; knobs 9 x 23.

QImage DrawDipBody() {
    QImage image = NewImage(118, 52, kPcb);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(1, 1, 116, 50);
    QLinearGradient plastic(body.topLeft(), body.bottomLeft());
    plastic.setColorAt(0, QColor(44, 92, 196));
    plastic.setColorAt(1, QColor(28, 66, 156));
    p.setPen(QPen(QColor(16, 36, 96), 1));
    p.setBrush(plastic);
    p.drawRoundedRect(body, 2, 2);
    p.setPen(Qt::white);
    p.setFont(SilkFont(9, true));
    p.drawText(QRectF(4, 2, 30, 11), Qt::AlignLeft | Qt::AlignVCenter, "ON");
    p.setPen(QPen(Qt::white, 1.2));
    p.drawLine(QPointF(24, 7.5), QPointF(24, 4));
    p.drawLine(QPointF(24, 4), QPointF(22, 6));
    p.drawLine(QPointF(24, 4), QPointF(26, 6));
    p.setFont(SilkFont(9, true));
    for (int i = 0; i < 8; ++i) {
        const qreal x = 6 + 14 * i;
        p.drawText(QRectF(x - 3, 38, 15, 12), Qt::AlignCenter, QString::number(i + 1));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(14, 26, 60));
        p.drawRect(QRectF(x - 1, 13, 11, 25));
        p.setPen(QPen(Qt::white, 1.2));
    }
    return image;
}

QImage DrawDipKnob(bool on) {
    QImage image = NewImage(9, 23, QColor(20, 30, 62));
    QPainter p(&image);
    p.fillRect(QRect(0, 0, 9, 23), QColor(20, 32, 70));
    const QRect knob(0, on ? 0 : 12, 9, 11);
    p.fillRect(knob, QColor(238, 238, 232));
    p.fillRect(QRect(knob.left(), knob.top(), 9, 1), QColor(255, 255, 255));
    p.fillRect(QRect(knob.left(), knob.bottom(), 9, 1), QColor(170, 170, 164));
    for (int i = 0; i < 3; ++i)
        p.fillRect(QRect(2, knob.top() + 3 + i * 2, 5, 1), QColor(196, 196, 190));
    return image;
}

// ---------------------------------------------------------------------------------------------
// LEDs: 34 x 34, a 5 mm LED from above.

QImage DrawLed(bool lit) {
    QImage image = NewImage(34, 34, kPcb);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(17, 17);
    if (lit) {
        QRadialGradient glow(centre, 17);
        glow.setColorAt(0, QColor(220, 255, 80, 200));
        glow.setColorAt(0.6, QColor(180, 255, 40, 90));
        glow.setColorAt(1, QColor(180, 255, 40, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(centre, 17, 17);
    }
    // Flange.
    const QColor body = lit ? QColor(170, 240, 40) : QColor(168, 206, 150);
    p.setPen(QPen(body.darker(150), 1));
    p.setBrush(body.darker(115));
    p.drawEllipse(centre, 12.5, 12.5);
    // Dome.
    QRadialGradient dome(centre - QPointF(3.5, 3.5), 13);
    if (lit) {
        dome.setColorAt(0, QColor(255, 255, 220));
        dome.setColorAt(0.35, QColor(214, 255, 70));
        dome.setColorAt(1, QColor(130, 200, 20));
    } else {
        dome.setColorAt(0, QColor(236, 248, 230));
        dome.setColorAt(0.4, QColor(186, 222, 170));
        dome.setColorAt(1, QColor(130, 170, 118));
    }
    p.setBrush(dome);
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, 10.5, 10.5);
    p.setBrush(QColor(255, 255, 255, lit ? 200 : 150));
    p.drawEllipse(QPointF(13, 13), 2.5, 2);
    return image;
}

// ---------------------------------------------------------------------------------------------
// Toolbar: nine 16 x 15 images in one 144 x 15 strip, transparent background.

namespace {

using IconPainter = std::function<void(QPainter&)>;

// Letters centred across the 16-pixel button, standing on `baseline`.
void Letters(QPainter& p, const QString& text, int pixelSize, qreal baseline) {
    QFont font("DejaVu Sans Condensed");
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setStretch(QFont::Condensed);
    p.setFont(font);
    p.setPen(QColor(0, 0, 128));
    const qreal width = QFontMetricsF(font).horizontalAdvance(text);
    p.drawText(QPointF((16 - width) / 2, baseline), text);
}

} // namespace

QImage DrawToolbar() {
    const IconPainter icons[9] = {
        // Open folder.
        [](QPainter& p) {
            p.setPen(QColor(96, 72, 0));
            p.setBrush(QColor(224, 196, 72));
            p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6.5, 3.5), QPointF(7.5, 5.5),
                                     QPointF(12.5, 5.5), QPointF(12.5, 12.5), QPointF(1.5, 12.5)}));
            p.setBrush(QColor(252, 228, 120));
            p.drawPolygon(QPolygonF(
                {QPointF(3.5, 7.5), QPointF(15.5, 7.5), QPointF(12.5, 12.5), QPointF(1.5, 12.5)}));
        },
        // Run: a green triangle.
        [](QPainter& p) {
            p.setPen(QColor(0, 96, 0));
            p.setBrush(QColor(40, 190, 40));
            p.drawPolygon(QPolygonF({QPointF(4.5, 2.5), QPointF(12.5, 7.5), QPointF(4.5, 12.5)}));
        },
        // Stop: a blue square.
        [](QPainter& p) {
            p.setPen(QColor(0, 0, 112));
            p.setBrush(QColor(40, 80, 220));
            p.drawRect(QRectF(3.5, 3.5, 9, 9));
        },
        // Step: a triangle with a square.
        [](QPainter& p) {
            p.setPen(QColor(0, 96, 0));
            p.setBrush(QColor(40, 190, 40));
            p.drawPolygon(QPolygonF({QPointF(1.5, 2.5), QPointF(8.5, 7.5), QPointF(1.5, 12.5)}));
            p.setPen(QColor(0, 0, 112));
            p.setBrush(QColor(40, 80, 220));
            p.drawRect(QRectF(9.5, 4.5, 6, 6));
        },
        [](QPainter& p) { Letters(p, "Reg", 8, 11); },
        [](QPainter& p) { Letters(p, "Mem", 7, 10.5); },
        [](QPainter& p) {
            Letters(p, "IO", 7, 6.5);
            Letters(p, "Port", 6, 14);
        },
        // About: a question mark.
        [](QPainter& p) {
            QFont font("DejaVu Sans");
            font.setPixelSize(13);
            font.setBold(true);
            p.setFont(font);
            p.setPen(QColor(0, 0, 160));
            p.drawText(QRectF(0, 0, 16, 15), Qt::AlignCenter, "?");
        },
        // Context help: an arrow with a question mark.
        [](QPainter& p) {
            p.setPen(Qt::black);
            p.setBrush(Qt::white);
            p.drawPolygon(
                QPolygonF({QPointF(1.5, 1.5), QPointF(1.5, 11.5), QPointF(4, 9), QPointF(6, 13.5),
                           QPointF(7.5, 12.8), QPointF(5.5, 8.5), QPointF(8.5, 8.5)}));
            QFont font("DejaVu Sans");
            font.setPixelSize(10);
            font.setBold(true);
            p.setFont(font);
            p.setPen(QColor(0, 0, 160));
            p.drawText(QRectF(8, 0, 8, 11), Qt::AlignCenter, "?");
        },
    };
    QImage image(144, 15, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    for (int i = 0; i < 9; ++i) {
        p.save();
        p.translate(16 * i, 0);
        p.setClipRect(QRect(0, 0, 16, 15));
        p.setRenderHint(QPainter::Antialiasing, i >= 4);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        icons[i](p);
        p.restore();
    }
    return image;
}

// The disassembly window's toolbar button, in the style of the strip's window buttons.
QImage DrawDisassemblyButton() {
    QImage image(16, 15, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    Letters(p, "Asm", 7, 10.5);
    return image;
}

} // namespace pictures
