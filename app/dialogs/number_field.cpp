#include "app/dialogs/number_field.h"

#include "app/message_box.h"

#include <QLineEdit>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The C locale, whatever locale the program runs in: the decimal point is always '.'.
double ReadDecimal(const char* text) {
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    return strtod_l(text, nullptr, cLocale);
}

void Refuse(QWidget* dialog, QLineEdit* edit, const QString& message) {
    ShowAppMessage(dialog, message);
    edit->setFocus();
    edit->selectAll();
}

} // namespace

QString FormatNumber(double value) {
    return QString::asprintf("%.*g", 15, value);
}

bool ParseNumber(const QString& text, double& value) {
    // Characters outside Latin-1 become '?', which the grammar refuses.
    const QByteArray bytes = text.toLatin1();
    const char* p = bytes.constData();
    while (IsBlank(*p))
        ++p;
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    int digits = 0;
    while (IsDigit(*p)) {
        ++p;
        ++digits;
    }
    if (*p == '.') {
        ++p;
        while (IsDigit(*p)) {
            ++p;
            ++digits;
        }
    }
    if (digits == 0) return false;
    if (*p == 'e' || *p == 'E') {
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-') ++exponent;
        if (!IsDigit(*exponent)) return false;
        while (IsDigit(*exponent))
            ++exponent;
        p = exponent;
    }
    const QByteArray number(start, qsizetype(p - start));
    while (IsBlank(*p))
        ++p;
    if (*p != '\0') return false;
    value = ReadDecimal(number.constData());
    return true;
}

bool TakeNumber(QWidget* dialog, QLineEdit* edit, double minimum, double maximum, double& value) {
    double number = 0;
    if (!ParseNumber(edit->text(), number)) {
        Refuse(dialog, edit, QStringLiteral("Please enter a number."));
        return false;
    }
    if (!(number >= minimum && number <= maximum)) {
        Refuse(dialog, edit,
               QStringLiteral("Please enter a number between %1 and %2.")
                   .arg(FormatNumber(minimum), FormatNumber(maximum)));
        return false;
    }
    value = number;
    return true;
}
