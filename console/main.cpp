#include "console/lumbrel_app.h"

int main(int argc, char** argv) {
    CLumbrelApp app(argc, argv);
    return app.InitInstance();
}
