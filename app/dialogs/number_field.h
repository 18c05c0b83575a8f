#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// Number fields of the settings dialogs, checked the way the platform's dialog data exchange
// checks a floating-point field.

// A number as the dialogs write it: up to 15 significant digits, no trailing zeros.
QString FormatNumber(double value);

// Reads a decimal floating-point number (optional sign, digits with an optional decimal point,
// optional exponent), blanks around it allowed. Anything else, "inf" and "nan" included, is
// not a number. A value too large for a double reads as infinity.
bool ParseNumber(const QString& text, double& value);

// Takes the number in `edit` if it lies within minimum to maximum inclusive. Otherwise tells
// the user ("Please enter a number." or "Please enter a number between %1 and %2."), puts the
// focus in the box with its text selected, and returns false.
bool TakeNumber(QWidget* dialog, QLineEdit* edit, double minimum, double maximum, double& value);
