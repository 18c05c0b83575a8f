// The profile INI format: files written by Qt's own INI format read back the same through ours
// and the other way round, and corrupt files yield text or nothing, never objects.

#include "common/profile_ini.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One "key=value (type)" line per entry, so that a failing comparison shows the difference.
std::string Dump(const QSettings::SettingsMap& map) {
    std::string text;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        text += it.key().toStdString() + "=" + it.value().toString().toStdString() + " (" +
                it.value().metaType().name() + ")\n";
    return text;
}

QSettings::SettingsMap Parse(const QByteArray& text) {
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    QSettings::SettingsMap map;
    EXPECT_TRUE(ReadProfileIni(buffer, map));
    return map;
}

QByteArray Format(const QSettings::SettingsMap& map) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(WriteProfileIni(buffer, map));
    return buffer.data();
}

// Keys and values that need every kind of escaping the format has.
const QSettings::SettingsMap& Awkward() {
    static const QSettings::SettingsMap map{
        {"APP/SCI0_COM", QStringLiteral("/dev/ttyUSB0")},
        {"APP/SCI1_COM", QStringLiteral("")},
        {"APP/spaces", QStringLiteral("  leading and trailing  ")},
        {"APP/comma", QStringLiteral("a, b")},
        {"APP/semicolon", QStringLiteral("a;b")},
        {"APP/equals", QStringLiteral("k=v")},
        {"APP/quote", QStringLiteral("say \"hi\" \\ there")},
        {"APP/controls", QStringLiteral("tab\tline\nend\x01"
                                        "A")},
        {"APP/at", QStringLiteral("@at")},
        {"APP/variant text", QStringLiteral("@Variant(not an object)")},
        {"APP/japanese", QString::fromUtf8("シリアル ポート")},
        {"APP/percent%", QStringLiteral("100%")},
        {"APP/nested/deeper", QStringLiteral("x")},
        {"top", QStringLiteral("level")},
        {"General/key", QStringLiteral("in a group named General")},
        {"グループ/キー", QStringLiteral("v")},
    };
    return map;
}

class ProfileIni : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // A fresh file name per use: QSettings caches parsed files by name.
    QString NewFile(const QByteArray& contents = {}) {
        const QString path = dir.filePath(QStringLiteral("p%1.ini").arg(files++));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }
    QTemporaryDir dir;
    int files = 0;
};

TEST_F(ProfileIni, ReadsBackWhatItWrites) {
    EXPECT_EQ(Dump(Parse(Format(Awkward()))), Dump(Awkward()));
}

TEST_F(ProfileIni, QtsIniFormatReadsWhatItWrites) {
    QSettings qt(NewFile(Format(Awkward())), QSettings::IniFormat);
    EXPECT_EQ(qt.status(), QSettings::NoError);
    EXPECT_EQ(qt.allKeys().size(), Awkward().size());
    for (auto it = Awkward().cbegin(); it != Awkward().cend(); ++it)
        EXPECT_EQ(qt.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
}

TEST_F(ProfileIni, ReadsWhatQtsIniFormatWrites) {
    const QString path = NewFile();
    {
        QSettings qt(path, QSettings::IniFormat);
        for (auto it = Awkward().cbegin(); it != Awkward().cend(); ++it)
            qt.setValue(it.key(), it.value());
        qt.setValue(QStringLiteral("APP/SCI0_ENABLE"), 1);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QSettings::SettingsMap expected = Awkward();
    expected.insert(QStringLiteral("APP/SCI0_ENABLE"), QStringLiteral("1"));
    EXPECT_EQ(Dump(Parse(file.readAll())), Dump(expected));
}

TEST_F(ProfileIni, NumbersAreStoredAsTheirDigits) {
    const QSettings::SettingsMap map = Parse(Format({{"APP/SCI0_ENABLE", 1}, {"APP/n", -7}}));
    EXPECT_EQ(map.value("APP/SCI0_ENABLE"), QVariant(QStringLiteral("1")));
    EXPECT_EQ(map.value("APP/n").toInt(), -7);
}

TEST_F(ProfileIni, ServesQSettingsThroughTheRegisteredFormat) {
    const QString path = NewFile();
    {
        QSettings store(path, ProfileIniFormat());
        store.setValue(QStringLiteral("APP/SCI0_COM"), QStringLiteral("pty"));
        store.setValue(QStringLiteral("APP/SCI0_ENABLE"), 1);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[APP]\nSCI0_COM=pty\nSCI0_ENABLE=1\n"));
}

struct CorruptCase {
    const char* what;
    QByteArray text;
    QSettings::SettingsMap expected;
};

class CorruptProfile : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptProfile, YieldsTextOrNothing) {
    EXPECT_EQ(Dump(Parse(GetParam().text)), Dump(GetParam().expected)) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Files, CorruptProfile,
    ::testing::Values(
        // Qt's own reader deserializes this one and asks for tens of gigabytes.
        CorruptCase{"a corrupt serialized object",
                    "[APP]\nSCI0_ENABLE=yes\nSCI1_ENABLA=@Variant(\\0\\0\\0\\I1x2\\0\\0\\0\\x1)\n",
                    {{"APP/SCI0_ENABLE", "yes"}}},
        CorruptCase{"object forms",
                    "[APP]\na=@Invalid()\nb=@Rect(1 2 3 4)\nc=@DateTime(x)\nd=@Size(1 2)\n"
                    "e=@Point(1 2)\n",
                    {}},
        CorruptCase{"text forms",
                    "[APP]\na=@String(text)\nb=@ByteArray(bytes)\nc=@@at\nd=@other\n"
                    "e=@Variant(unclosed\n",
                    {{"APP/a", "text"},
                     {"APP/b", "bytes"},
                     {"APP/c", "@at"},
                     {"APP/d", "@other"},
                     {"APP/e", "@Variant(unclosed"}}},
        CorruptCase{"unterminated quote and escape",
                    "[APP]\na=\"open\nb=x\\",
                    {{"APP/a", "open"}, {"APP/b", "x\\"}}},
        CorruptCase{"lines without a key or '='",
                    "junk\n=value\n[APP]\n  = x\nno equals\nk = v ; comment\n",
                    {{"APP/k", "v"}}},
        CorruptCase{"section without ']' and comment lines",
                    "; c\n# c\n[APP\r\nk=1\r[General]\rtop=2\n",
                    {{"APP/k", "1"}, {"top", "2"}}},
        CorruptCase{"broken key escapes stay as written",
                    "[APP]\n%=a\n%4=b\n%UZZZZ=c\n%41=d\n",
                    {{"APP/%", "a"}, {"APP/%4", "b"}, {"APP/%UZZZZ", "c"}, {"APP/A", "d"}}},
        CorruptCase{"long hex and octal escapes wrap to one unit",
                    "[APP]\na=\\x1234567\nb=\\0777777\n",
                    {{"APP/a", QString(QChar(0x4567))}, {"APP/b", QString(QChar(0xFFFF))}}},
        CorruptCase{"binary garbage",
                    QByteArray("\xff\xfe\0[\x80]\n\x80=\xc3\n", 11),
                    {{QString(QChar(0xFFFD)), QString(QChar(0xFFFD))}}}));

} // namespace
