#include "app/app_settings.h"

#include "common/hex_digit.h"
#include "common/profile_ini.h"

#include <QByteArray>
#include <QSettings>
#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr char kRecentRomGroup[] = "RecentRoms";

QString RecentRomKey(int index) {
    return QStringLiteral("File%1").arg(index + 1);
}

QString Key(int channel, const char* suffix) {
    return QStringLiteral("SCI%1_%2").arg(channel).arg(QLatin1String(suffix));
}

// The store keeps integers; anything that does not read as the integer 1 counts as not set.
bool StoredFlag(QSettings& store, const QString& key) {
    bool ok = false;
    const int value = store.value(key, 0).toInt(&ok);
    return ok && value == 1;
}

const QString kBreakpointGroup = QStringLiteral("Breakpoints");

struct BreakpointEntry {
    QString rom;
    QString addresses;
};

std::vector<BreakpointEntry> ReadBreakpointEntries(QSettings& store) {
    std::vector<BreakpointEntry> entries;
    const int size = store.beginReadArray(kBreakpointGroup);
    for (int i = 0; i < size && i < kStoredBreakpointRoms; ++i) {
        store.setArrayIndex(i);
        entries.push_back({store.value(QStringLiteral("rom")).toString(),
                           store.value(QStringLiteral("addresses")).toString()});
    }
    store.endArray();
    return entries;
}

// Six hexadecimal digits at most, an even value: an instruction address.
bool ParseStoredAddress(QStringView text, uint32_t& address) {
    if (text.isEmpty() || text.size() > 6) return false;
    address = 0;
    for (QChar ch : text) {
        const int digit = HexDigitValue(ch.unicode());
        if (digit < 0) return false;
        address = address << 4 | uint32_t(digit);
    }
    return (address & 1) == 0;
}

} // namespace

std::unique_ptr<QSettings> OpenProfileStore() {
    return std::make_unique<QSettings>(ProfileIniFormat(), QSettings::UserScope,
                                       QString::fromUtf8(kProfileOrganisation),
                                       QString::fromUtf8(kApplicationName));
}

StoredBridge ReadStoredBridge(QSettings& store, int channel) {
    store.beginGroup(QLatin1String(kProfileGroup));
    StoredBridge bridge;
    bridge.enable = StoredFlag(store, Key(channel, "ENABLE"));
    bridge.portName = store.value(Key(channel, "COM"), QString()).toString();
    bridge.isVirtual = StoredFlag(store, Key(channel, "VIRTUAL"));
    store.endGroup();
    return bridge;
}

void WriteStoredBridge(QSettings& store, int channel, bool enable, const QString& portName) {
    store.beginGroup(QLatin1String(kProfileGroup));
    store.setValue(Key(channel, "ENABLE"), enable ? 1 : 0);
    store.setValue(Key(channel, "COM"), portName);
    store.setValue(Key(channel, "VIRTUAL"), 0);
    store.endGroup();
    store.sync();
}

bool ReadStoredChipExact(QSettings& store) {
    store.beginGroup(QLatin1String(kProfileGroup));
    const bool chipExact = StoredFlag(store, QStringLiteral("CHIP_EXACT"));
    store.endGroup();
    return chipExact;
}

StoredGdbServer ReadStoredGdbServer(QSettings& store) {
    store.beginGroup(QLatin1String(kProfileGroup));
    StoredGdbServer server;
    server.enable = StoredFlag(store, QStringLiteral("GDB_SERVER"));
    bool ok = false;
    const uint port = store.value(QStringLiteral("GDB_PORT")).toString().toUInt(&ok);
    if (ok && port >= 1 && port <= 65535) server.port = uint16_t(port);
    store.endGroup();
    return server;
}

void WriteStoredGdbServer(QSettings& store, const StoredGdbServer& server) {
    store.beginGroup(QLatin1String(kProfileGroup));
    store.setValue(QStringLiteral("GDB_SERVER"), server.enable ? 1 : 0);
    store.setValue(QStringLiteral("GDB_PORT"), int(server.port));
    store.endGroup();
    store.sync();
}

void WriteStoredChipExact(QSettings& store, bool chipExact) {
    store.beginGroup(QLatin1String(kProfileGroup));
    store.setValue(QStringLiteral("CHIP_EXACT"), chipExact ? 1 : 0);
    store.endGroup();
    store.sync();
}

void CopyPortName(char* field, std::size_t size, const QString& portName) {
    if (size == 0) return;
    const QByteArray utf8 = portName.toUtf8();
    std::size_t length = std::min<std::size_t>(std::size_t(utf8.size()), size - 1);
    // Do not cut a multi-byte character: back up over its continuation bytes.
    if (length < std::size_t(utf8.size()))
        while (length > 0 && (uchar(utf8[qsizetype(length)]) & 0xC0) == 0x80)
            --length;
    std::memcpy(field, utf8.constData(), length);
    field[length] = '\0';
}

QStringList ReadRecentRoms(QSettings& store) {
    store.beginGroup(QLatin1String(kRecentRomGroup));
    QStringList paths;
    for (int i = 0; i < kRecentRomCount; ++i) {
        const QString path = store.value(RecentRomKey(i), QString()).toString();
        if (!path.isEmpty() && !paths.contains(path)) paths << path;
    }
    store.endGroup();
    return paths;
}

void WriteRecentRoms(QSettings& store, const QStringList& paths) {
    store.beginGroup(QLatin1String(kRecentRomGroup));
    store.remove(QString());
    for (int i = 0; i < kRecentRomCount && i < paths.size(); ++i)
        store.setValue(RecentRomKey(i), paths[i]);
    store.endGroup();
    store.sync();
}

QStringList WithRecentRom(QStringList paths, const QString& path) {
    paths.removeAll(path);
    paths.prepend(path);
    while (paths.size() > kRecentRomCount)
        paths.removeLast();
    return paths;
}

std::vector<uint32_t> ReadStoredBreakpoints(QSettings& store, const QString& romPath) {
    std::vector<uint32_t> addresses;
    for (const BreakpointEntry& entry : ReadBreakpointEntries(store)) {
        if (entry.rom != romPath) continue;
        for (QStringView word : QStringView(entry.addresses).split(u' ', Qt::SkipEmptyParts)) {
            uint32_t address;
            if (ParseStoredAddress(word, address)) addresses.push_back(address);
        }
        break;
    }
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    return addresses;
}

void WriteStoredBreakpoints(QSettings& store, const QString& romPath,
                            const std::vector<uint32_t>& addresses) {
    std::vector<BreakpointEntry> entries = ReadBreakpointEntries(store);
    std::erase_if(entries, [&](const BreakpointEntry& e) { return e.rom == romPath; });
    if (!addresses.empty()) {
        QStringList words;
        for (uint32_t address : addresses)
            words
                << QStringLiteral("%1").arg(address & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
        entries.insert(entries.begin(), {romPath, words.join(u' ')});
    }
    if (entries.size() > size_t(kStoredBreakpointRoms)) entries.resize(kStoredBreakpointRoms);

    store.remove(kBreakpointGroup);
    store.beginWriteArray(kBreakpointGroup, int(entries.size()));
    for (int i = 0; i < int(entries.size()); ++i) {
        store.setArrayIndex(i);
        store.setValue(QStringLiteral("rom"), entries[size_t(i)].rom);
        store.setValue(QStringLiteral("addresses"), entries[size_t(i)].addresses);
    }
    store.endArray();
    store.sync();
}

namespace {

// A list of texts per ROM file: group `group`, entries N\rom and N\<key>.
struct RomListGroup {
    QString group, key;
};
const RomListGroup kSourceFolders{QStringLiteral("SourceFolders"), QStringLiteral("folders")};
const RomListGroup kWatches{QStringLiteral("Watches"), QStringLiteral("expressions")};

std::vector<std::pair<QString, QStringList>> ReadRomListEntries(QSettings& store,
                                                                const RomListGroup& list) {
    std::vector<std::pair<QString, QStringList>> entries;
    const int size = store.beginReadArray(list.group);
    for (int i = 0; i < size && i < kStoredBreakpointRoms; ++i) {
        store.setArrayIndex(i);
        entries.emplace_back(store.value(QStringLiteral("rom")).toString(),
                             store.value(list.key).toStringList());
    }
    store.endArray();
    return entries;
}

QStringList ReadRomList(QSettings& store, const RomListGroup& list, const QString& romPath) {
    for (const auto& [rom, texts] : ReadRomListEntries(store, list))
        if (rom == romPath) return texts;
    return {};
}

void WriteRomList(QSettings& store, const RomListGroup& list, const QString& romPath,
                  const QStringList& texts) {
    auto entries = ReadRomListEntries(store, list);
    std::erase_if(entries, [&](const auto& e) { return e.first == romPath; });
    if (!texts.isEmpty()) entries.insert(entries.begin(), {romPath, texts});
    if (entries.size() > size_t(kStoredBreakpointRoms)) entries.resize(kStoredBreakpointRoms);
    store.remove(list.group);
    store.beginWriteArray(list.group, int(entries.size()));
    for (int i = 0; i < int(entries.size()); ++i) {
        store.setArrayIndex(i);
        store.setValue(QStringLiteral("rom"), entries[size_t(i)].first);
        store.setValue(list.key, entries[size_t(i)].second);
    }
    store.endArray();
}

} // namespace

QStringList ReadStoredSourceFolders(QSettings& store, const QString& romPath) {
    return ReadRomList(store, kSourceFolders, romPath);
}

void WriteStoredSourceFolders(QSettings& store, const QString& romPath,
                              const QStringList& folders) {
    WriteRomList(store, kSourceFolders, romPath, folders);
}

QStringList ReadStoredWatches(QSettings& store, const QString& romPath) {
    return ReadRomList(store, kWatches, romPath);
}

void WriteStoredWatches(QSettings& store, const QString& romPath, const QStringList& watches) {
    WriteRomList(store, kWatches, romPath, watches);
}
