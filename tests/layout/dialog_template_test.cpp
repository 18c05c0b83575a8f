// The dialog-template layout: a template whose texts fit stays exactly as it is; a text that
// does not fit widens its control and moves what lies beside it, with columns and group boxes
// kept together.

#include "layout_check.h"

#include "common/dialog_layout.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

int End(const QWidget* w) {
    return w->x() + w->width();
}

// A label and two buttons in a column beside it; a group box with a check box, and a label
// beside the group box.
struct Sample {
    explicit Sample(const QString& labelText, const QString& boxText) {
        dialog.setFont(DialogFont());
        DialogTemplate layout(du);
        group = layout.Add(new QGroupBox(QStringLiteral("G"), &dialog), 5, 40, 60, 30);
        label = layout.Add(new QLabel(labelText, &dialog), 5, 6, 0, 8);
        ok = layout.Add(new QPushButton(QStringLiteral("OK"), &dialog), 50, 4, 40, 14);
        cancel = layout.Add(new QPushButton(QStringLiteral("Cancel"), &dialog), 50, 20, 40, 14);
        box = layout.Add(new QCheckBox(boxText, &dialog), 10, 52, 40, 10);
        beside = layout.Add(new QLabel(QStringLiteral("x"), &dialog), 70, 52, 0, 8);
        size = layout.Apply(120, 80);
        dialog.setFixedSize(size);
    }

    QDialog dialog;
    DialogUnits du{DialogFont()};
    QGroupBox* group;
    QLabel* label;
    QPushButton* ok;
    QPushButton* cancel;
    QCheckBox* box;
    QLabel* beside;
    QSize size;
};

TEST(DialogTemplate, KeepsATemplateWhoseTextsFit) {
    Sample s(QStringLiteral("A"), QStringLiteral("B"));
    const DialogUnits& du = s.du;
    EXPECT_EQ(s.size, du.Size(120, 80));
    EXPECT_EQ(s.group->geometry(), du.Rect(5, 40, 60, 30));
    EXPECT_EQ(s.label->pos(), QPoint(du.X(5), du.Y(6)));
    EXPECT_EQ(s.label->width(), s.label->sizeHint().width());
    EXPECT_EQ(s.ok->geometry(), du.Rect(50, 4, 40, 14));
    EXPECT_EQ(s.cancel->geometry(), du.Rect(50, 20, 40, 14));
    EXPECT_EQ(s.box->geometry(), du.Rect(10, 52, 40, 10));
    EXPECT_EQ(s.beside->pos(), QPoint(du.X(70), du.Y(52)));
    EXPECT_TRUE(LayoutFaults(&s.dialog).isEmpty());
}

TEST(DialogTemplate, MakesRoomForLongTextsKeepingColumnsAndGroupsTogether) {
    Sample s(QStringLiteral("A label far longer than the room before the buttons"),
             QStringLiteral("A check box with a long text"));
    const DialogUnits& du = s.du;
    EXPECT_TRUE(LayoutFaults(&s.dialog).isEmpty())
        << LayoutFaults(&s.dialog).join('\n').toStdString();

    // The buttons move right of the label, both of them, at their template's size.
    EXPECT_EQ(s.ok->x(), End(s.label) + du.X(2));
    EXPECT_EQ(s.cancel->x(), s.ok->x());
    EXPECT_EQ(s.ok->size(), du.Size(40, 14));
    // The check box widens in place; its group box grows around it, and the label beside
    // the group box moves over.
    EXPECT_EQ(s.box->pos(), QPoint(du.X(10), du.Y(52)));
    EXPECT_GE(s.box->width(), s.box->sizeHint().width());
    EXPECT_EQ(s.group->x(), du.X(5));
    EXPECT_GT(End(s.group), End(s.box));
    EXPECT_GT(s.beside->x(), End(s.group));
    // The dialog grows to hold them, only in width.
    EXPECT_GT(s.size.width(), End(s.ok));
    EXPECT_EQ(s.size.height(), du.Y(80));
}

} // namespace
