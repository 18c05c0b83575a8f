// Corvane: the H8/3048F board emulator.
//
//   corvane [--run] [ROM file]
//
// A ROM file named on the command line is loaded as the ROM load command does; --run starts
// the MPU at once when the load succeeded.
#include "app/app_settings.h"
#include "app/corvane_app.h"
#include "app/main_frame.h"
#include "common/command_line.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

namespace {

constexpr char kUsage[] =
    "usage: corvane [--run] [ROM]\n"
    "  ROM                 a ROM file (Motorola S-record, .mot or .s) to load at start\n"
    "  --run               run the loaded ROM at once\n"
    "  --help              print this help and exit\n"
    "  --version           print the version and exit\n";

} // namespace

int main(int argc, char** argv) {
    if (const auto status = AnswerHelpOrVersion(argc, argv, "corvane", kUsage)) return *status;
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(kApplicationName));
    QApplication::setOrganizationName(QString::fromUtf8(kProfileOrganisation));

    QCommandLineParser parser;
    const QCommandLineOption runOption(QStringLiteral("run"));
    parser.addOption(runOption);
    parser.process(qtApp);
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    CCorvaneApp app;
    if (!app.InitInstance()) return app.ExitInstance();
    if (!positional.isEmpty())
        app.LoadCommandLineRom(positional.constFirst(), parser.isSet(runOption));
    return app.Run();
}
