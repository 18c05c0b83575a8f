#include "console/data_exchange.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

bool ParseInt(const QString& text, int& value) {
    QByteArray bytes = text.toLatin1();
    const char* begin = bytes.constData();
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r' || *end == '\v' ||
           *end == '\f')
        ++end;
    if (*end != '\0') return false;
    // Characters outside Latin-1 became '?' above, which the scan refuses.
    value = int(v);
    return true;
}

} // namespace

void DataExchange::Fail(QWidget* control, const QString& message) {
    failed_ = true;
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kLumbrelAppName), message,
                    QMessageBox::Ok, dialog_);
    box.exec();
    control->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
}

template <class Control> bool DataExchange::ControlText(Control* control, QString& value) {
    if (failed_) return false;
    if (save_)
        value = control->text();
    else
        control->setText(value);
    return true;
}

bool DataExchange::Text(QLineEdit* control, QString& value) {
    return ControlText(control, value);
}

bool DataExchange::Text(QLabel* control, QString& value) {
    return ControlText(control, value);
}

bool DataExchange::Int(QLineEdit* control, int& value) {
    if (failed_) return false;
    if (!save_) {
        control->setText(QString::number(value));
        return true;
    }
    if (!ParseInt(control->text(), value)) {
        Fail(control, QStringLiteral("Please enter an integer."));
        return false;
    }
    return true;
}

bool DataExchange::MinMaxInt(QLineEdit* control, int value, int minimum, int maximum) {
    if (failed_) return false;
    if (save_ && (value < minimum || value > maximum)) {
        Fail(
            control,
            QStringLiteral("Please enter an integer between %1 and %2.").arg(minimum).arg(maximum));
        return false;
    }
    return true;
}

bool DataExchange::MaxChars(QLineEdit* control, const QString& value, int maximum) {
    if (failed_) return false;
    if (!save_) {
        control->setMaxLength(maximum);
        return true;
    }
    if (value.size() > maximum) {
        Fail(control, QStringLiteral("Please enter no more than %1 characters.").arg(maximum));
        return false;
    }
    return true;
}
