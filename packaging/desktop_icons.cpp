// Writes Corvane's and Lumbrel's application icons for the desktop's icon theme:
// <folder>/<size>x<size>/apps/{corvane,lumbrel}.png at the theme's usual sizes.
//
//   desktop_icons <folder>

#include "console/lumbrel_icon.h"
#include "resources/corvane_icon.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: desktop_icons <folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QString("%1/%2x%2/apps").arg(root).arg(size);
        if (!QDir().mkpath(dir) || !CorvaneIconImage(size).save(dir + "/corvane.png") ||
            !LumbrelIconImage(size).save(dir + "/lumbrel.png")) {
            std::fprintf(stderr, "desktop_icons: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
