#pragma once

#include <QApplication>

// Lumbrel's application object: shows the console dialog modally and ends with it.
class CLumbrelApp : public QApplication {
    Q_OBJECT

  public:
    CLumbrelApp(int& argc, char** argv);

    // Runs the dialog; the return value is the program's exit status.
    int InitInstance();
};
