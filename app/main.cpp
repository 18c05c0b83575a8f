// Corvane: the H8/3048F board emulator.
//
//   corvane [ROM file] [--run]
//
// A ROM file named on the command line is loaded as the ROM load command does; --run starts
// the MPU at once when the load succeeded.
#include "app/app_settings.h"
#include "app/corvane_app.h"
#include "app/main_frame.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(kApplicationName));
    QApplication::setOrganizationName(QString::fromUtf8(kProfileOrganisation));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("H8/3048F board emulator"));
    parser.addHelpOption();
    const QCommandLineOption runOption(QStringLiteral("run"),
                                       QStringLiteral("Run the loaded ROM at once."));
    parser.addOption(runOption);
    parser.addPositionalArgument(QStringLiteral("rom"),
                                 QStringLiteral("ROM file (Motorola S-record) to load."),
                                 QStringLiteral("[rom]"));
    parser.process(qtApp);
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        parser.showHelp(2);
    }

    CCorvaneApp app;
    if (!app.InitInstance()) return app.ExitInstance();
    if (!positional.isEmpty()) {
        CMainFrame* frame = app.MainFrame();
        if (frame->LoadRom(positional.constFirst()) && parser.isSet(runOption))
            app.SetRunFlag(true);
    }
    return app.Run();
}
