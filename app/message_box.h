#pragma once

#include <QString>

class QWidget;

// A message box as Corvane shows its messages: the application name as caption, a warning
// icon and an OK button; `details`, when given, stand below the text. Modal; returns when the
// user closes it.
void ShowAppMessage(QWidget* parent, const QString& text, const QString& details = QString());
