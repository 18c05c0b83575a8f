// Writes Corvane's pictures into resources/pictures/; run it again after changing a drawing:
//
//   ninja corvane_draw_pictures && QT_QPA_PLATFORM=offscreen ./resources/corvane_draw_pictures
//       <source>/resources/pictures

#include "resources/corvane_icon.h"
#include "resources/tools/pictures.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

namespace {

void Save(const QImage& image, const QString& dir, const QString& name) {
    const QString path = dir + "/" + name;
    if (!image.save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

} // namespace

int main(int argc, char** argv) {
    using namespace pictures;
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: corvane_draw_pictures <output folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);

    Save(DrawBoard(), dir, "board.png");
    Save(DrawLcdModule(), dir, "lcd_module.png");
    const struct {
        const char* name;
        QColor cap;
    } caps[] = {{"black", QColor(40, 40, 44)},
                {"cyan", QColor(40, 200, 220)},
                {"yellow", QColor(240, 210, 40)},
                {"red", QColor(220, 40, 40)}};
    for (const auto& c : caps) {
        Save(DrawTactSwitch(c.cap, false), dir, QString("tactsw_%1_up.png").arg(c.name));
        Save(DrawTactSwitch(c.cap, true), dir, QString("tactsw_%1_down.png").arg(c.name));
    }
    Save(DrawDipBody(), dir, "dipsw_body.png");
    Save(DrawDipKnob(true), dir, "dipsw_knob_on.png");
    Save(DrawDipKnob(false), dir, "dipsw_knob_off.png");
    Save(DrawLed(true), dir, "led_on.png");
    Save(DrawLed(false), dir, "led_off.png");
    Save(DrawToolbar(), dir, "toolbar.png");
    Save(DrawDisassemblyButton(), dir, "toolbar_disassembly.png");
    Save(CorvaneIconImage(64), dir, "corvane_64.png");
    Save(CorvaneIconImage(32), dir, "corvane_32.png");
    Save(CorvaneIconImage(16), dir, "corvane_16.png");
    return 0;
}
