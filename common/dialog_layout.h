#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <vector>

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

// A dialog laid out from its template. Each control goes to its rectangle in dialog units;
// then, where the real font needs more room than the template gives, the layout widens the
// control and moves what lies to its right in the same band, keeping the template's order.
// Controls that start (or end) at the same column in the template keep doing so, a group box
// moves its controls with it and grows around them, and the dialog grows around everything.
// Where every text fits, the template stays exactly as it is.
class DialogTemplate {
  public:
    explicit DialogTemplate(const DialogUnits& du) : du_(du) {}

    // Adds `control` at (x, y) with the template's size. A width of 0 makes a static text as
    // wide as its text; a height of 0 gives the control its natural height. `widest` is the
    // longest text the control will show, when that is not its present text (for a static
    // text or a drop-down box whose text changes).
    template <class Control>
    Control* Add(Control* control, int x, int y, int width, int height,
                 const QString& widest = {}) {
        items_.push_back({control, QRect(x, y, width, height), widest});
        return control;
    }

    // Places every control and returns the dialog's client size: the template's `width` and
    // `height`, or wider where the fitted controls need it.
    QSize Apply(int width, int height);

  private:
    struct Item {
        QWidget* control;
        QRect units;
        QString widest;
        QRect planned = {}; // the template's place in pixels
        QRect place = {};   // the fitted place
        int container = -1; // the innermost group box around it; -1: the dialog
        int inset = 0;      // a group box's room around its controls
    };

    void Plan();
    int Inset(int container, const QRect& planned) const;
    bool Settle(size_t index);

    DialogUnits du_;
    std::vector<Item> items_;
};
