#pragma once

#include "app/debug_windows.h"

#include <QPlainTextEdit>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

// The text of a source file with a margin at its left: the breakpoints (a red dot), the shown
// line (an arrow) and the line numbers. A click in the margin, or F9, asks to toggle a line's
// breakpoint.
class CSourceView : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit CSourceView(QWidget* parent);

    void SetLines(const std::vector<std::string>& lines);
    // The line marked as the shown one (1 for the first; 0 for none), brought into view.
    void MarkLine(uint32_t line);
    uint32_t MarkedLine() const { return marked_; }
    uint32_t CursorLine() const;
    void SelectLine(uint32_t line);
    void SetBreakpointTest(std::function<bool(uint32_t line)> test) { hasBreakpoint_ = test; }
    int MarginWidth() const;
    // The margin's point on a line, for a click (1 for the first line).
    QPoint MarginPoint(uint32_t line) const;
    QWidget* Margin() const { return margin_; }
    void PaintMargin(QPaintEvent* event);
    void ClickMargin(QPoint at);

  signals:
    void BreakpointToggleRequested(uint32_t line);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QWidget* margin_;
    uint32_t marked_ = 0;
    std::function<bool(uint32_t)> hasBreakpoint_;
};

// The source window "ソース": the file box at the top, a line under it that says when a file is
// not found (with a button that chooses its folder), and the text. A tool window owned by the
// main frame; it hides instead of closing.
class CWndSource : public QWidget, public SourceWindow {
    Q_OBJECT

  public:
    explicit CWndSource(QWidget* owner);

    QWidget* Window() override { return this; }
    void SetProgram(const DebugInfo* debug, SourceFiles* sources,
                    std::function<bool(int, uint32_t)> hasBreakpoint) override;
    void ShowAddress(uint32_t address) override;
    void RefreshView() override;
    int ShownFile() const override { return file_; }
    std::optional<uint32_t> SelectedLine() const override;
    void SetBreakpointToggle(std::function<void(int, uint32_t)> toggle) override {
        toggle_ = std::move(toggle);
    }
    void SetFolderChosen(std::function<void(const QString&)> chosen) override {
        folderChosen_ = std::move(chosen);
    }

    CSourceView* View() const { return view_; }
    QComboBox* FileBox() const { return fileBox_; }
    // What the line under the file box says; empty when it is hidden.
    QString Notice() const;
    QPushButton* FolderButton() const { return folderButton_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void OpenFile(int file);
    void ChooseFolder();

    const DebugInfo* debug_ = nullptr;
    SourceFiles* sources_ = nullptr;
    std::function<bool(int, uint32_t)> hasBreakpoint_;
    std::function<void(int, uint32_t)> toggle_;
    std::function<void(const QString&)> folderChosen_;
    int file_ = -1;
    QComboBox* fileBox_;
    QWidget* noticeBar_;
    QLabel* notice_;
    QPushButton* folderButton_;
    CSourceView* view_;
};
