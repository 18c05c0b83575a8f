#pragma once

#include <QSettings>

class QIODevice;

// The per-user profile stores of Corvane and Lumbrel: INI files that Qt's own INI format can
// still read and write, but parsed by our code. Qt's reader turns "@Variant(...)" values into
// deserialized objects, and a corrupt one can make it allocate gigabytes; here every value is
// read as text, and a value in one of Qt's "@..." object forms reads as absent.
//
// Syntax: "[section]" lines, "key=value" lines, ';' or '#' comment lines. Keys outside
// "[General]" are "section/key"; a '\' in a key stands for '/' and "%XX" / "%UXXXX" for other
// characters. A value may mix bare and quoted text; '\' escapes (\\ \" \n \r \t \a \b \f \v
// \0 \xHHHH) apply in both, and outside quotes ';' ends the value. Bare text is trimmed.
QSettings::Format ProfileIniFormat();

bool ReadProfileIni(QIODevice& device, QSettings::SettingsMap& map);
bool WriteProfileIni(QIODevice& device, const QSettings::SettingsMap& map);
