#include "console/lcd_text.h"

#include <QList>

#include <iconv.h>

namespace {

constexpr uint kYenSign = 0x00A5;

// Owns one iconv conversion from UTF-32 to code page 932.
class Cp932Encoder {
  public:
    Cp932Encoder() : cd_(iconv_open("CP932", "UTF-32LE")) {}
    ~Cp932Encoder() {
        if (cd_ != iconv_t(-1)) iconv_close(cd_);
    }
    Cp932Encoder(const Cp932Encoder&) = delete;
    Cp932Encoder& operator=(const Cp932Encoder&) = delete;

    // Appends the code page's bytes for one character; false when it has none.
    bool Append(uint c, QByteArray& out) {
        if (cd_ == iconv_t(-1)) return false;
        char in[4] = {char(c & 0xFF), char(c >> 8 & 0xFF), char(c >> 16 & 0xFF), char(c >> 24)};
        char bytes[8];
        char* inPtr = in;
        char* outPtr = bytes;
        size_t inLeft = sizeof in, outLeft = sizeof bytes;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1)) return false;
        out.append(bytes, qsizetype(outPtr - bytes));
        return true;
    }

  private:
    iconv_t cd_;
};

} // namespace

QByteArray EncodeForBoard(const QString& text) {
    Cp932Encoder encoder;
    QByteArray out;
    for (uint c : text.toUcs4()) {
        if (c < 0x80)
            out.append(char(c));
        else if (c == kYenSign)
            out.append('\\');
        else if (!encoder.Append(c, out))
            out.append('?');
    }
    return out;
}
