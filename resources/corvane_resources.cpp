#include "resources/corvane_resources.h"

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
