#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class QSettings;

// Corvane's persisted settings, in the per-user profile store (an INI file in the user's
// configuration folder): the two serial bridges and the MPU's behaviour in group "APP", the
// last ROM files loaded in group "RecentRoms", and the debugger's breakpoints per ROM file in
// group "Breakpoints". Nothing else survives a restart.

inline constexpr char kProfileOrganisation[] =
    "アプリケーション ウィザードで生成されたローカル アプリケーション";
inline constexpr char kApplicationName[] = "Corvane";
inline constexpr char kProfileGroup[] = "APP";

// The profile store, in INI format and user scope. Its values are only ever read as text.
std::unique_ptr<QSettings> OpenProfileStore();

// One channel's stored bridge values. Only the stored integer 1 enables a channel or marks it
// virtual; absent keys read as 0 and an empty port name.
struct StoredBridge {
    bool enable = false;
    QString portName;
    bool isVirtual = false;
};

StoredBridge ReadStoredBridge(QSettings& store, int channel);
// Writes the channel's three keys; the virtual mark is always written as 0.
void WriteStoredBridge(QSettings& store, int channel, bool enable, const QString& portName);

// Whether the MPU follows the chip's own behaviour ("CHIP_EXACT"): only the stored integer 1
// means yes; an absent or unreadable value means the specified behaviour.
bool ReadStoredChipExact(QSettings& store);
void WriteStoredChipExact(QSettings& store, bool chipExact);

// The gdb server of the settings sheet: on ("GDB_SERVER" stored as 1) and its TCP port
// ("GDB_PORT", 1 to 65535; anything else reads as kDefaultGdbPort).
inline constexpr uint16_t kDefaultGdbPort = 3333;
struct StoredGdbServer {
    bool enable = false;
    uint16_t port = kDefaultGdbPort;
};
StoredGdbServer ReadStoredGdbServer(QSettings& store);
void WriteStoredGdbServer(QSettings& store, const StoredGdbServer& server);

// Copies a port name into a bridge record's NUL-terminated field of `size` bytes, as UTF-8.
// A longer name is cut to size - 1 bytes, never inside a character.
void CopyPortName(char* field, std::size_t size, const QString& portName);

// The last ROM files loaded, most recent first: at most kRecentRomCount paths, stored as keys
// "File1", "File2", ... of group "RecentRoms". Empty and repeated entries read as absent.
inline constexpr int kRecentRomCount = 5;
QStringList ReadRecentRoms(QSettings& store);
void WriteRecentRoms(QSettings& store, const QStringList& paths);
// `paths` with `path` at the front, taken out of where it stood, cut to kRecentRomCount.
QStringList WithRecentRom(QStringList paths, const QString& path);

// Breakpoints per ROM file: group "Breakpoints" holds a list of entries "N/rom" (the ROM's
// absolute path) and "N/addresses" (six-digit hexadecimal addresses separated by spaces), the
// most recently changed ROM first, at most kStoredBreakpointRoms of them. Unreadable
// addresses are skipped.
inline constexpr int kStoredBreakpointRoms = 50;
std::vector<uint32_t> ReadStoredBreakpoints(QSettings& store, const QString& romPath);
// Replaces the ROM's entry (an empty list removes it).
void WriteStoredBreakpoints(QSettings& store, const QString& romPath,
                            const std::vector<uint32_t>& addresses);
// The folders the user chose for a ROM's source files, group [SourceFolders]: entries N\rom and
// N\folders, the most recently changed ROM first, as many ROMs as for breakpoints.
QStringList ReadStoredSourceFolders(QSettings& store, const QString& romPath);
void WriteStoredSourceFolders(QSettings& store, const QString& romPath, const QStringList& folders);
// The variables window's watch expressions per ROM, group [Watches]: entries N\rom and
// N\expressions, kept like the source folders.
QStringList ReadStoredWatches(QSettings& store, const QString& romPath);
void WriteStoredWatches(QSettings& store, const QString& romPath, const QStringList& watches);
