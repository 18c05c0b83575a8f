// Corvane's stored bridge settings read from a corrupt profile store: any bytes as the INI
// file, read the way start-up reads them (the six "APP" keys of both channels) and copied into
// the bridge record's 260-byte port name field.
//
// Checked: nothing crashes or reads outside a buffer; the port name field is always
// NUL-terminated, holds a prefix of the stored name's UTF-8 bytes and never ends inside a
// character; only a name that fits is kept whole.

#include "app/app_settings.h"
#include "common/profile_ini.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void CheckPortName(const QString& stored) {
    char field[260];
    std::memset(field, 0x55, sizeof field);
    CopyPortName(field, sizeof field, stored);
    const void* end = std::memchr(field, 0, sizeof field);
    if (!end) Fail("the port name field is not NUL-terminated");
    const size_t length = size_t(static_cast<const char*>(end) - field);
    const QByteArray utf8 = stored.toUtf8();
    if (length > size_t(utf8.size()) || std::memcmp(field, utf8.constData(), length) != 0)
        Fail("the port name field is not a prefix of the stored name");
    if (size_t(utf8.size()) < sizeof field && length != size_t(utf8.size()) && !utf8.contains('\0'))
        Fail("a name that fits was cut");
    if (length < size_t(utf8.size()) && (uchar(utf8[qsizetype(length)]) & 0xC0) == 0x80)
        Fail("the port name was cut inside a character");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A new file name for every input: QSettings keeps parsed files in a cache by name.
    static unsigned serial = 0;
    const std::string path = "/dev/shm/corvane-settings-fuzz-" + std::to_string(getpid()) + "-" +
                             std::to_string(serial++) + ".ini";
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) Fail("cannot create the profile file");
    if (write(fd, data, size) != ssize_t(size)) Fail("cannot write the profile file");
    close(fd);
    {
        QSettings store(QString::fromStdString(path), ProfileIniFormat());
        for (int channel = 0; channel < 2; ++channel) {
            const StoredBridge bridge = ReadStoredBridge(store, channel);
            CheckPortName(bridge.portName);
        }
    }
    unlink(path.c_str());
    return 0;
}
