#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class QSettings;

// Corvane's persisted settings, in the per-user profile store (an INI file in the user's
// configuration folder): the two serial bridges in group "APP", and the debugger's breakpoints
// per ROM file in group "Breakpoints".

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

// Copies a port name into a bridge record's NUL-terminated field of `size` bytes, as UTF-8.
// A longer name is cut to size - 1 bytes, never inside a character.
void CopyPortName(char* field, std::size_t size, const QString& portName);

// Breakpoints per ROM file: group "Breakpoints" holds a list of entries "N/rom" (the ROM's
// absolute path) and "N/addresses" (six-digit hexadecimal addresses separated by spaces), the
// most recently changed ROM first, at most kStoredBreakpointRoms of them. Unreadable
// addresses are skipped.
inline constexpr int kStoredBreakpointRoms = 50;
std::vector<uint32_t> ReadStoredBreakpoints(QSettings& store, const QString& romPath);
// Replaces the ROM's entry (an empty list removes it).
void WriteStoredBreakpoints(QSettings& store, const QString& romPath,
                            const std::vector<uint32_t>& addresses);
