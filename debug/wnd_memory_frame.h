#pragma once

#include "app/debug_windows.h"

#include <QFont>
#include <QMainWindow>
#include <cstdint>

class CWndMemoryUpBar;
class CWndMemoryView;
class QToolBar;

// The memory window "メモリ": an address bar over a hex dump of the memory image, 73 character
// cells wide and 10 rows high at first, resizable. It covers the address space the core had
// when the window was made, even if a later MCU mode changes it.
class CWndMemoryFrame : public QMainWindow, public MemoryWindow {
    Q_OBJECT

  public:
    static constexpr int kColumns = 73;
    static constexpr int kRows = 10;

    explicit CWndMemoryFrame(uint32_t addressSpaceSize);
    ~CWndMemoryFrame() override;

    QWidget* Window() override { return this; }
    void RefreshView() override;

    CWndMemoryView* View() const { return view_; }
    CWndMemoryUpBar* UpBar() const { return upBar_; }
    uint32_t AddressSpaceSize() const { return addressSpaceSize_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    uint32_t addressSpaceSize_;
    QFont font_;
    CWndMemoryView* view_;
    CWndMemoryUpBar* upBar_;
    QToolBar* band_;
};
