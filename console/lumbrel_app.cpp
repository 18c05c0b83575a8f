#include "console/lumbrel_app.h"

#include "common/profile_ini.h"
#include "console/lumbrel_dlg.h"
#include "console/lumbrel_names.h"

#include <QSettings>

CLumbrelApp::CLumbrelApp(int& argc, char** argv) : QApplication(argc, argv) {
    // Per-user settings live in an INI file under the wizard's organisation name.
    setOrganizationName(QString::fromUtf8(kSettingsOrganization));
    setApplicationName(QString::fromUtf8(kSettingsApplication));
    QSettings::setDefaultFormat(ProfileIniFormat());
}

int CLumbrelApp::InitInstance() {
    CLumbrelDlg dialog;
    dialog.exec();
    // Lumbrel ends when its dialog does.
    return 0;
}
