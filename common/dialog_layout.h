#pragma once

#include <QFont>
#include <QRect>

class QWidget;

// The dialogs' font: the platform's 9-point Japanese dialog font, or the closest the host has.
QFont DialogFont();

// Converts dialog-template units to pixels the way the dialog manager does: a horizontal unit
// is a quarter of the dialog font's average character width, a vertical unit an eighth of its
// character height.
class DialogUnits {
  public:
    explicit DialogUnits(const QFont& font);

    int X(int units) const { return (units * baseX_ + 2) / 4; }
    int Y(int units) const { return (units * baseY_ + 4) / 8; }
    QRect Rect(int x, int y, int width, int height) const {
        return QRect(X(x), Y(y), X(width), Y(height));
    }
    QSize Size(int width, int height) const { return QSize(X(width), Y(height)); }

  private:
    int baseX_;
    int baseY_;
};

// Places `control` at a rectangle given in dialog units and returns it.
template <class Control>
Control* Place(Control* control, const DialogUnits& du, int x, int y, int width, int height) {
    control->setGeometry(du.Rect(x, y, width, height));
    return control;
}
