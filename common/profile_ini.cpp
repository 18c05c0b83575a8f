#include "common/profile_ini.h"

#include "common/hex_digit.h"

#include <QIODevice>
#include <QMetaType>
#include <optional>

namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

void AppendHex(QString& out, char16_t value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += QChar(kHexDigits[(value >> shift) & 0xF]);
}

bool IsPlainKeyChar(char16_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

// "%XX" and "%UXXXX" stand for one character, '\' for the group separator '/'.
QString UnescapedKey(QStringView text) {
    QString key;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == u'\\') {
            key += u'/';
            continue;
        }
        if (ch == u'%') {
            const bool wide = i + 1 < text.size() && text[i + 1] == u'U';
            const qsizetype first = i + (wide ? 2 : 1);
            const int digits = wide ? 4 : 2;
            int value = 0;
            bool valid = first + digits <= text.size();
            for (int d = 0; valid && d < digits; ++d) {
                const int digit = HexDigitValue(text[first + d].unicode());
                valid = digit >= 0;
                value = value * 16 + digit;
            }
            if (valid) {
                key += QChar(char16_t(value));
                i = first + digits - 1;
                continue;
            }
        }
        key += ch;
    }
    return key;
}

QString EscapedKey(QStringView key) {
    QString text;
    for (const QChar ch : key) {
        const char16_t c = ch.unicode();
        if (c == '/') {
            text += u'\\';
        } else if (IsPlainKeyChar(c)) {
            text += ch;
        } else if (c <= 0xFF) {
            text += u'%';
            AppendHex(text, c, 2);
        } else {
            text += QStringLiteral("%U");
            AppendHex(text, c, 4);
        }
    }
    return text;
}

// Reads one backslash escape starting after the backslash at text[i]; returns the index after it.
qsizetype ReadEscape(QStringView text, qsizetype i, QString& out) {
    const QChar ch = text[i];
    switch (ch.unicode()) {
    case 'a': out += u'\a'; return i + 1;
    case 'b': out += u'\b'; return i + 1;
    case 'f': out += u'\f'; return i + 1;
    case 'n': out += u'\n'; return i + 1;
    case 'r': out += u'\r'; return i + 1;
    case 't': out += u'\t'; return i + 1;
    case 'v': out += u'\v'; return i + 1;
    case 'x': {
        // As many hex digits as follow; the value is one UTF-16 unit.
        unsigned value = 0;
        ++i;
        while (i < text.size() && HexDigitValue(text[i].unicode()) >= 0)
            value = ((value << 4) | unsigned(HexDigitValue(text[i++].unicode()))) & 0xFFFF;
        out += QChar(char16_t(value));
        return i;
    }
    default:
        if (ch >= u'0' && ch <= u'7') {
            unsigned value = 0;
            while (i < text.size() && text[i] >= u'0' && text[i] <= u'7')
                value = ((value << 3) | unsigned(text[i++].unicode() - '0')) & 0xFFFF;
            out += QChar(char16_t(value));
            return i;
        }
        // \\ \" \' \? and anything unknown stand for the character itself.
        out += ch;
        return i + 1;
    }
}

// The text after '=': bare and quoted pieces joined, escapes applied, bare text trimmed.
QString UnescapedValue(QStringView text) {
    QString value;
    qsizetype keep = 0; // the length without trailing bare white space
    bool quoted = false;
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    while (i < text.size()) {
        const QChar ch = text[i];
        if (!quoted && ch == u';') break;
        if (ch == u'"') {
            quoted = !quoted;
            keep = value.size();
            ++i;
        } else if (ch == u'\\' && i + 1 < text.size()) {
            i = ReadEscape(text, i + 1, value);
            keep = value.size();
        } else {
            value += ch;
            if (quoted || !ch.isSpace()) keep = value.size();
            ++i;
        }
    }
    value.truncate(keep);
    return value;
}

// Qt's INI format marks non-string values with '@'. Strings and byte arrays read as their text;
// "@@" stands for a leading '@'; serialized objects and the like read as absent.
std::optional<QString> StoredText(const QString& value) {
    if (!value.startsWith(u'@')) return value;
    if (value.startsWith(QLatin1String("@@"))) return value.mid(1);
    if (!value.endsWith(u')')) return value;
    for (const char* wrapper : {"@String(", "@ByteArray("}) {
        const QLatin1String prefix(wrapper);
        if (value.startsWith(prefix)) return value.mid(prefix.size()).chopped(1);
    }
    for (const char* object : {"@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("})
        if (value.startsWith(QLatin1String(object))) return std::nullopt;
    if (value == QLatin1String("@Invalid()")) return std::nullopt;
    return value;
}

QString ValueText(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        return text.startsWith(u'@') ? u'@' + text : text;
    }
    case QMetaType::QByteArray:
        return QStringLiteral("@ByteArray(") + QString::fromLatin1(value.toByteArray()) + u')';
    case QMetaType::UnknownType: return QStringLiteral("@Invalid()");
    default: return value.toString();
    }
}

// Escapes a value so that both this reader and Qt's read it back as the same text.
QString EscapedValue(const QString& value) {
    QString text;
    bool needsQuotes = value.startsWith(u' ') || value.endsWith(u' ');
    bool escapeNextIfHexDigit = false;
    for (const QChar ch : value) {
        const char16_t c = ch.unicode();
        if (c == ';' || c == ',' || c == '=') needsQuotes = true;
        if (escapeNextIfHexDigit && HexDigitValue(ch.unicode()) >= 0) {
            text += QStringLiteral("\\x");
            AppendHex(text, c, 4);
            continue;
        }
        escapeNextIfHexDigit = false;
        switch (c) {
        case '\a': text += QStringLiteral("\\a"); break;
        case '\b': text += QStringLiteral("\\b"); break;
        case '\f': text += QStringLiteral("\\f"); break;
        case '\n': text += QStringLiteral("\\n"); break;
        case '\r': text += QStringLiteral("\\r"); break;
        case '\t': text += QStringLiteral("\\t"); break;
        case '\v': text += QStringLiteral("\\v"); break;
        case '"':
        case '\\':
            text += u'\\';
            text += ch;
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                text += QStringLiteral("\\x");
                AppendHex(text, c, 4);
                escapeNextIfHexDigit = true;
            } else {
                text += ch;
            }
        }
    }
    return needsQuotes ? u'"' + text + u'"' : text;
}

QString SectionName(QStringView text) {
    if (text.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) return QString();
    if (text == QLatin1String("%General")) return QStringLiteral("General");
    return UnescapedKey(text);
}

} // namespace

QSettings::Format ProfileIniFormat() {
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("ini"), ReadProfileIni, WriteProfileIni);
    return format;
}

bool ReadProfileIni(QIODevice& device, QSettings::SettingsMap& map) {
    QString text = QString::fromUtf8(device.readAll());
    text.replace(u'\r', u'\n');
    QString section;
    for (QStringView line : QStringView(text).tokenize(u'\n', Qt::SkipEmptyParts)) {
        line = line.trimmed();
        if (line.isEmpty() || line[0] == u';' || line[0] == u'#') continue;
        if (line[0] == u'[') {
            const qsizetype close = line.indexOf(u']');
            section = SectionName(line.mid(1, close < 0 ? -1 : close - 1).trimmed());
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0) continue;
        const QString key = UnescapedKey(line.left(equals).trimmed());
        if (key.isEmpty()) continue;
        const std::optional<QString> value = StoredText(UnescapedValue(line.mid(equals + 1)));
        if (!value) continue;
        map.insert(section.isEmpty() ? key : section + u'/' + key, *value);
    }
    return true;
}

bool WriteProfileIni(QIODevice& device, const QSettings::SettingsMap& map) {
    // Keys without a group go under "[General]", first; the others arrive sorted, so each
    // group's keys are together. The section is the first group, the rest stays in the key.
    QString text;
    auto writeKeys = [&](bool grouped) {
        QString section;
        bool open = false;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const qsizetype slash = it.key().indexOf(u'/');
            if ((slash >= 0) != grouped) continue;
            const QString keySection = grouped ? it.key().left(slash) : QString();
            if (!open || keySection != section) {
                if (!text.isEmpty()) text += u'\n';
                section = keySection;
                open = true;
                text += u'[';
                text += !grouped                              ? QStringLiteral("General")
                        : section == QLatin1String("General") ? QStringLiteral("%General")
                                                              : EscapedKey(section);
                text += QStringLiteral("]\n");
            }
            text += EscapedKey(QStringView(it.key()).mid(slash + 1));
            text += u'=';
            text += EscapedValue(ValueText(it.value()));
            text += u'\n';
        }
    };
    writeKeys(false);
    writeKeys(true);
    const QByteArray bytes = text.toUtf8();
    return device.write(bytes) == bytes.size();
}
