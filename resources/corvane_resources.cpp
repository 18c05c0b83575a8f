#include "resources/corvane_resources.h"

#include <QIcon>
#include <QPixmap>
#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE has to be used outside any namespace.
static void RegisterPictures() {
    Q_INIT_RESOURCE(corvane);
}

void InitCorvaneResources() {
    // Registering twice would list every file twice; once per process is enough.
    static const bool registered = (RegisterPictures(), true);
    (void)registered;
}

QPixmap ToolbarButtonPicture(int index) {
    InitCorvaneResources();
    constexpr int kButtons = 9;
    constexpr int kWidth = 16;
    constexpr int kHeight = 15;
    if (index < 0 || index >= kButtons) return QPixmap();
    const QPixmap strip(QString::fromLatin1(corvane_resources::kToolbar));
    return strip.copy(index * kWidth, 0, kWidth, kHeight);
}

QIcon CorvaneAppIcon() {
    InitCorvaneResources();
    QIcon icon;
    for (const char* path : corvane_resources::kAppIcon)
        icon.addFile(QString::fromLatin1(path));
    return icon;
}
