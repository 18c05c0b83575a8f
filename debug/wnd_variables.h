#pragma once

#include "app/debug_windows.h"

#include <QWidget>
#include <optional>
#include <set>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

// The variables window "変数": name, type and value under three headings: the chosen frame's
// arguments and locals, the globals, and the watch expressions typed into the line above them.
// Changed values are red; structures, arrays and pointers expand (and stay expanded at the next
// stop); a double click or F2 on a number's value changes it. A tool window owned by the main
// frame; it hides instead of closing.
class CWndVariables : public QWidget, public VariablesWindow {
    Q_OBJECT

  public:
    explicit CWndVariables(QWidget* owner);

    QWidget* Window() override { return this; }
    void SetRows(const std::vector<Row>& rows) override;
    void SetHandlers(Handlers handlers) override { handlers_ = std::move(handlers); }
    std::vector<std::string> Watches() const override { return watches_; }
    void SetWatches(const std::vector<std::string>& watches) override { watches_ = watches; }
    bool Hexadecimal() const override;

    QTreeWidget* Tree() const { return tree_; }
    QLineEdit* WatchInput() const { return watchInput_; }
    QCheckBox* HexToggle() const { return hex_; }
    // Why the last change was refused; empty after one that was stored.
    QLabel* Message() const { return message_; }
    // Opens the value of `item` for editing, when it can be changed.
    void EditValue(QTreeWidgetItem* item);
    // Removes the watch row `item`.
    void RemoveWatch(QTreeWidgetItem* item);
    // A data watchpoint of `kind` on the object of `item`; none for a register variable or a
    // value that is not in memory.
    std::optional<DataWatchpoint> WatchOn(const QTreeWidgetItem* item, WatchKind kind) const;
    // The context menu of `item`, as a right click opens it.
    QMenu* ItemMenu(QTreeWidgetItem* item);

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void AddWatchTyped();
    void AddWatch(const std::string& expression);
    void AddRow(QTreeWidgetItem* parent, const Row& row);
    void ShowParts(QTreeWidgetItem* item);
    void OnValueEdited(QTreeWidgetItem* item, int column);
    void ShowMenu(const QPoint& position);
    void Refresh();

    QTreeWidget* tree_;
    QLineEdit* watchInput_;
    QCheckBox* hex_;
    QLabel* message_;
    Handlers handlers_;
    std::vector<std::string> watches_;
    std::set<std::string> expanded_; // expressions whose parts are shown
    bool building_ = false;          // rows are being made: their changes are not edits
};
