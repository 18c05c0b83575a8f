#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

// Moves values between a dialog's members and its controls, with the platform's checks.
// Taking values (save = true) stops at the first failed check: it shows the check's message
// in a message box, puts the focus on the control, and leaves the members after it as they
// were. Each call returns false once a check has failed.
class DataExchange {
  public:
    DataExchange(QWidget* dialog, bool save) : dialog_(dialog), save_(save) {}

    bool Text(QLineEdit* control, QString& value);
    bool Text(QLabel* control, QString& value);
    // An integer: optional white space and sign, decimal digits, optional white space.
    bool Int(QLineEdit* control, int& value);
    bool MinMaxInt(QLineEdit* control, int value, int minimum, int maximum);
    bool MaxChars(QLineEdit* control, const QString& value, int maximum);

    bool Failed() const { return failed_; }

  private:
    void Fail(QWidget* control, const QString& message);
    template <class Control> bool ControlText(Control* control, QString& value);

    QWidget* dialog_;
    bool save_;
    bool failed_ = false;
};

// The message box title of the console's messages.
inline constexpr const char* kLumbrelAppName = "Lumbrel";
