#include "app/debug_session.h"

#include "app/app_settings.h"
#include "core/h83048f.h"
#include "debugger/code_location.h"
#include "debugger/coff_symbols.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

// The ROM's path as the profile keys it: absolute, with links resolved where the file exists.
QString RomKey(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

QString DebugSession::LoadRom(const QString& path) {
    romPath_ = RomKey(path);
    const std::string coff = CoffPathBeside(QFile::encodeName(path).toStdString());
    const QString coffName = QFileInfo(QFile::decodeName(coff.c_str())).fileName();
    std::string error;
    symbols_ = ReadCoffSymbolsFile(coff, &error);

    cpu_.Debug.breakpoints.Clear();
    std::unique_ptr<QSettings> store = OpenProfileStore();
    for (uint32_t address : ReadStoredBreakpoints(*store, romPath_))
        cpu_.Debug.breakpoints.Add(address);

    if (symbols_)
        return QStringLiteral("シンボル: %1 から %2 個を読み込みました")
            .arg(coffName)
            .arg(symbols_->All().size());
    if (!QFileInfo::exists(QFile::decodeName(coff.c_str())))
        return QStringLiteral("シンボルなし: %1 がありません").arg(coffName);
    return QStringLiteral("シンボルなし: %1 を読み込めません (%2)")
        .arg(coffName, QString::fromStdString(error));
}

bool DebugSession::ToggleBreakpoint(uint32_t address) {
    const bool set = cpu_.Debug.breakpoints.Toggle(address);
    if (!romPath_.isEmpty()) {
        std::unique_ptr<QSettings> store = OpenProfileStore();
        WriteStoredBreakpoints(*store, romPath_, cpu_.Debug.breakpoints.Addresses());
    }
    return set;
}

QString DebugSession::BreakpointStopText() const {
    return QStringLiteral("ブレークポイント %1 で停止しました")
        .arg(QString::fromStdString(DescribeAddress(cpu_.PC & cpu_.AddressMask, Symbols())));
}
