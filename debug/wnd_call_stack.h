#pragma once

#include "app/debug_windows.h"

#include <QWidget>
#include <functional>

class QListWidget;

// The call stack window "呼び出し履歴": the frames as gdb's backtrace prints them, one line
// each. A tool window owned by the main frame; it hides instead of closing.
class CWndCallStack : public QWidget, public CallStackWindow {
    Q_OBJECT

  public:
    explicit CWndCallStack(QWidget* owner);

    QWidget* Window() override { return this; }
    void SetFrames(const std::vector<std::string>& lines, int selected = 0) override;
    void SetFrameChosen(std::function<void(int)> chosen) override { chosen_ = std::move(chosen); }

    QListWidget* List() const { return list_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QListWidget* list_;
    std::function<void(int)> chosen_;
    bool filling_ = false;
};
