#pragma once

#include "app/debug_windows.h"

#include <QWidget>

class QTreeWidget;

// The variables window "変数": name, type and value, the frame's variables under one heading
// and the globals under another; changed values in red. A tool window owned by the main frame;
// it hides instead of closing.
class CWndVariables : public QWidget, public VariablesWindow {
    Q_OBJECT

  public:
    explicit CWndVariables(QWidget* owner);

    QWidget* Window() override { return this; }
    void SetRows(const std::vector<Row>& rows) override;

    QTreeWidget* Tree() const { return tree_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QTreeWidget* tree_;
};
