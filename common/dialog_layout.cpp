#include "common/dialog_layout.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

QFont DialogFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS UI Gothic"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("IPAGothic")});
    font.setPointSize(9);
    return font;
}

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average width of the 52 Latin letters, rounded: the dialog manager's base unit.
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    baseX_ = (letters / 26 + 1) / 2;
    baseY_ = metrics.height();
}

namespace {

int End(const QRect& r) {
    return r.x() + r.width();
}

bool SameBand(const QRect& a, const QRect& b) {
    return a.y() < b.y() + b.height() && b.y() < a.y() + a.height();
}

// The width that the control's text needs, in its own font and style; 0 for a control
// without a text of its own.
int TextWidth(const QWidget* control, const QString& widest) {
    const QFontMetrics metrics(control->font());
    if (auto* label = qobject_cast<const QLabel*>(control)) {
        const QString text = widest.isEmpty() ? label->text() : widest;
        if (text.isEmpty()) return 0;
        return metrics.size(Qt::TextExpandTabs, text).width() +
               2 * (label->margin() + label->frameWidth());
    }
    if (auto* box = qobject_cast<const QGroupBox*>(control)) return box->minimumSizeHint().width();
    if (auto* button = qobject_cast<const QPushButton*>(control)) {
        // The text sits inside the frame (and the default button's ring), with the style's
        // margin around it.
        const QStyle* style = button->style();
        int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        if (button->autoDefault() || button->isDefault())
            frame += style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, nullptr, button);
        return metrics.size(Qt::TextShowMnemonic, button->text()).width() + 2 * frame +
               style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    }
    if (auto* combo = qobject_cast<const QComboBox*>(control)) {
        if (widest.isEmpty()) return 0;
        // The text in the edit field, which keeps two pixels free on each side, and the
        // style's frame and arrow around it.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        const QSize text(metrics.horizontalAdvance(widest) + 4, metrics.height());
        return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, combo).width();
    }
    // Check boxes and radio buttons: the indicator, the spacing and the text.
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->sizeHint().width();
    return 0;
}

} // namespace

void DialogTemplate::Plan() {
    for (Item& item : items_) {
        const QRect& u = item.units;
        const int width = u.width() > 0 ? du_.X(u.width()) : 0;
        const int height = u.height() > 0 ? du_.Y(u.height()) : item.control->sizeHint().height();
        item.planned = QRect(du_.X(u.x()), du_.Y(u.y()), width, height);
        item.place = item.planned;
        item.place.setWidth(std::max(width, TextWidth(item.control, item.widest)));
    }
    // A control belongs to the smallest group box whose frame holds its top left corner.
    for (Item& item : items_) {
        int area = 0;
        for (size_t i = 0; i < items_.size(); ++i) {
            const QRect& frame = items_[i].units;
            const int frameArea = frame.width() * frame.height();
            if (&items_[i] == &item || !qobject_cast<QGroupBox*>(items_[i].control) ||
                !frame.contains(item.units.topLeft()) ||
                frameArea <= item.units.width() * item.units.height())
                continue;
            if (item.container < 0 || frameArea < area) {
                item.container = int(i);
                area = frameArea;
            }
        }
    }
}

// The room that a group box (or the dialog, -1) leaves around its controls in the template:
// the smaller of the room on their left and the room on the right of those with a width.
int DialogTemplate::Inset(int container, const QRect& planned) const {
    int left = planned.width();
    int right = -1;
    for (const Item& item : items_) {
        if (item.container != container) continue;
        left = std::min(left, item.planned.x() - planned.x());
        if (item.units.width() > 0) right = std::max(right, End(item.planned));
    }
    const int inset = right < 0 ? left : std::min(left, End(planned) - right);
    return std::max(inset, 0);
}

// Moves and widens one control as far as the others require; true when it changed.
bool DialogTemplate::Settle(size_t index) {
    Item& b = items_[index];
    int left = b.place.x();
    int end = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& a = items_[i];
        if (i == index) continue;
        if (b.container == int(i)) {
            // A group box carries its controls along.
            left = std::max(left, b.planned.x() + a.place.x() - a.planned.x());
        } else if (a.container == int(index)) {
            // A group box grows around its controls.
            end = std::max(end, End(a.place) + b.inset);
        } else if (a.container == b.container) {
            if (a.units.x() == b.units.x()) {
                left = std::max(left, a.place.x());
            } else if (a.units.x() < b.units.x() && SameBand(a.place, b.place)) {
                // After a text that reaches its control's right edge (a static text sized
                // to it), a little space; after anything else, at most the template's gap.
                const bool textToTheEdge =
                    a.units.width() == 0 ||
                    (qobject_cast<const QLabel*>(a.control) && a.place.width() > a.planned.width());
                const int gap = textToTheEdge
                                    ? du_.X(2)
                                    : std::clamp(b.planned.x() - End(a.planned), 0, du_.X(1));
                left = std::max(left, End(a.place) + gap);
            }
            if (a.units.width() > 0 && b.units.width() > 0 && End(a.units) == End(b.units))
                end = std::max(end, End(a.place) + End(b.planned) - End(a.planned));
        }
    }
    const int width = std::max(b.place.width(), end - left);
    if (left == b.place.x() && width == b.place.width()) return false;
    b.place = QRect(left, b.place.y(), width, b.place.height());
    return true;
}

QSize DialogTemplate::Apply(int width, int height) {
    Plan();
    const QRect dialog(0, 0, du_.X(width), du_.Y(height));
    for (size_t i = 0; i < items_.size(); ++i)
        items_[i].inset = Inset(int(i), items_[i].planned);
    // Every rule only moves controls right or widens them, and none feeds back into itself,
    // so the places settle within one pass per control.
    for (size_t pass = 0; pass <= items_.size(); ++pass) {
        bool moved = false;
        for (size_t i = 0; i < items_.size(); ++i)
            moved = Settle(i) || moved;
        if (!moved) break;
    }
    int end = dialog.width();
    const int inset = Inset(-1, dialog);
    for (Item& item : items_) {
        item.control->setGeometry(item.place);
        if (item.container < 0) end = std::max(end, End(item.place) + inset);
    }
    return QSize(end, dialog.height());
}
