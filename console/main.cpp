// Lumbrel: the board test console. The port is chosen in its dialog; the command line only
// answers --help and --version.
#include "common/command_line.h"
#include "console/lumbrel_app.h"

namespace {

constexpr char kUsage[] = "usage: lumbrel\n"
                          "Opens the board test console; choose the serial port in its dialog.\n"
                          "\n"
                          "  --help              print this help and exit\n"
                          "  --version           print the version and exit\n";

} // namespace

int main(int argc, char** argv) {
    if (const auto status = AnswerHelpOrVersion(argc, argv, "lumbrel", kUsage)) return *status;
    CLumbrelApp app(argc, argv);
    return app.InitInstance();
}
