#pragma once

#include <QStringList>

class QWidget;

// What a user would find wrong in a laid-out window: a text of a label, button, check box,
// radio button, group box, edit field or drop-down list that does not fit its control, a control that reaches beyond its
// parent, and two sibling controls that lie over each other. A group box may surround
// controls, but none may touch its title. Each fault names the controls by their text.
QStringList LayoutFaults(const QWidget* window);
