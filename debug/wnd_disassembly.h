#pragma once

#include "app/debug_windows.h"

#include <QFont>
#include <QString>
#include <QWidget>
#include <functional>

class CDisassemblyView;
class H83048F;
class QLabel;
class QLineEdit;

// The disassembly window "逆アセンブル": a box at the top that takes an address or a symbol
// (Enter goes there), a line under it that says why an entry was refused, and the listing.
// A tool window owned by the main frame, like the register window; it hides instead of
// closing.
class CWndDisassembly : public QWidget, public DisassemblyWindow {
    Q_OBJECT

  public:
    static constexpr int kColumns = 72;
    static constexpr int kRows = 24;

    CWndDisassembly(QWidget* owner, const H83048F& cpu);

    QWidget* Window() override { return this; }
    void SetSymbols(const SymbolTable* symbols) override;
    void FollowPc() override;
    void RefreshView() override;
    std::optional<uint32_t> SelectedAddress() const override;
    void SetBreakpointToggle(std::function<void(uint32_t)> toggle) override;

    CDisassemblyView* View() const { return view_; }
    QLineEdit* AddressBox() const { return addressBox_; }
    // Why the last entry in the box was refused; empty after a good one.
    QString EntryError() const;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void GoToEntry();

    const H83048F& cpu_;
    QFont font_;
    QLineEdit* addressBox_;
    QLabel* entryError_;
    CDisassemblyView* view_;
    std::function<void(uint32_t)> toggle_;
};
