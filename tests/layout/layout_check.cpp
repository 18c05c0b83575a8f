#include "layout_check.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The controls a user reads or works; a container's own parts (a tab widget's bar and pages,
// a combo box's edit field) are laid out by Qt and are not compared with each other.
bool IsControl(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QGroupBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QTabWidget*>(w);
}

// The text as drawn: "&x" shows as "x", "&&" as "&".
QString Shown(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

QString Name(const QWidget* w) {
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(w))
        text = label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(w))
        text = button->text();
    else if (auto* box = qobject_cast<const QGroupBox*>(w))
        text = box->title();
    else if (auto* edit = qobject_cast<const QLineEdit*>(w))
        text = edit->text();
    else if (auto* combo = qobject_cast<const QComboBox*>(w))
        text = combo->currentText();
    text = Shown(text).replace(QLatin1Char('\n'), QLatin1Char('|'));
    QString kind = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) kind += QLatin1Char('#') + w->objectName();
    return QStringLiteral("%1 \"%2\"").arg(kind, text);
}

QString Text(QRect r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QStyleOptionButton ButtonOption(const QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (auto* push = qobject_cast<const QPushButton*>(button)) {
        if (push->autoDefault() || push->isDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
        if (push->isFlat()) option.features |= QStyleOptionButton::Flat;
    }
    return option;
}

// The title's place as the style draws it.
QRect GroupTitle(const QGroupBox* box) {
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isFlat()) option.features |= QStyleOptionFrame::Flat;
    if (box->isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel,
                                        box);
}

// The room that a control's text has, and the room that the text needs; an empty room when
// the control shows no text.
struct TextRoom {
    QRect room;
    QRect needed;
};

TextRoom RoomFor(const QWidget* w) {
    const QFontMetrics metrics(w->font());
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty()) return {};
        QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                    -label->margin(), -label->margin());
        int flags = int(label->alignment()) | Qt::TextExpandTabs;
        if (label->wordWrap()) flags |= Qt::TextWordWrap;
        return {room, metrics.boundingRect(room, flags, Shown(label->text()))};
    }
    if (auto* box = qobject_cast<const QGroupBox*>(w)) {
        if (box->title().isEmpty()) return {};
        const QRect title = GroupTitle(box);
        // The title must lie on the frame and leave its ends in view.
        const QRect room = box->rect().intersected(title);
        return {room, metrics.boundingRect(title, int(box->alignment()) | Qt::AlignVCenter,
                                           Shown(box->title()))};
    }
    if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
        if (edit->text().isEmpty()) return {};
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth =
            edit->hasFrame()
                ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                : 0;
        // The field keeps two pixels free on each side of its text.
        const QRect room = edit->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                               .marginsRemoved(edit->textMargins())
                               .adjusted(2, 0, -2, 0);
        return {room, metrics.boundingRect(room, int(edit->alignment()), edit->text())};
    }
    if (auto* combo = qobject_cast<const QComboBox*>(w)) {
        // An editable box shows its text in its edit field, checked as a control of its own.
        if (combo->isEditable() || combo->currentText().isEmpty()) return {};
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.currentText = combo->currentText();
        const QRect room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, combo);
        return {room,
                metrics.boundingRect(room, Qt::AlignLeft | Qt::AlignVCenter, combo->currentText())};
    }
    auto* button = qobject_cast<const QAbstractButton*>(w);
    if (!button || button->text().isEmpty()) return {};
    if (auto* tool = qobject_cast<const QToolButton*>(button))
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull()) return {};
    const QStyleOptionButton option = ButtonOption(button);
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button)) contents = QStyle::SE_CheckBoxContents;
    if (qobject_cast<const QRadioButton*>(button)) contents = QStyle::SE_RadioButtonContents;
    QRect room = button->style()->subElementRect(contents, &option, button);
    if (qobject_cast<const QToolButton*>(button)) room = button->contentsRect();
    if (!button->icon().isNull()) room.setLeft(room.left() + button->iconSize().width() + 4);
    return {room, metrics.boundingRect(room, Qt::AlignCenter, Shown(button->text()))};
}

bool Contains(const QGroupBox* box, const QWidget* inner) {
    return box->geometry().contains(inner->geometry()) &&
           !GroupTitle(box).translated(box->pos()).intersects(inner->geometry());
}

void CheckChildren(const QWidget* parent, const QWidget* window, QStringList& faults) {
    QList<const QWidget*> controls;
    for (const QObject* object : parent->children()) {
        auto* child = qobject_cast<const QWidget*>(object);
        if (!child || child->isWindow() || !child->isVisibleTo(window)) continue;
        CheckChildren(child, window, faults);
        if (!IsControl(child)) continue;
        controls.append(child);

        const TextRoom text = RoomFor(child);
        if (!text.room.isEmpty() || !text.needed.isEmpty()) {
            if (!text.room.contains(text.needed))
                faults << QStringLiteral("%1: text needs %2, has %3")
                              .arg(Name(child), Text(text.needed), Text(text.room));
        }
        if (!parent->rect().contains(child->geometry()))
            faults << QStringLiteral("%1: at %2, beyond its parent %3")
                          .arg(Name(child), Text(child->geometry()), Text(parent->rect()));
    }
    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const QWidget* a = controls[i];
            const QWidget* b = controls[j];
            if (!a->geometry().intersects(b->geometry())) continue;
            auto* boxA = qobject_cast<const QGroupBox*>(a);
            auto* boxB = qobject_cast<const QGroupBox*>(b);
            if ((boxA && Contains(boxA, b)) || (boxB && Contains(boxB, a))) continue;
            faults << QStringLiteral("%1 at %2 overlaps %3 at %4")
                          .arg(Name(a), Text(a->geometry()), Name(b), Text(b->geometry()));
        }
    }
}

} // namespace

QStringList LayoutFaults(const QWidget* window) {
    QStringList faults;
    CheckChildren(window, window, faults);
    return faults;
}
