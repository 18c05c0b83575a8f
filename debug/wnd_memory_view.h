#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QPoint>
#include <QSize>
#include <QStringList>
#include <cstdint>

class H83048F;
class QMenu;

// The dump area of the memory window: rows of 16 bytes read from the core's memory image on
// every paint. The vertical scroll bar moves in units of 10 rows; the sub-row (0 to 9) says
// which row of the current unit is at the top, so the line commands move one row at a time
// while the scroll bar's range stays within its 16-bit positions.
class CWndMemoryView : public QAbstractScrollArea {
    Q_OBJECT

  public:
    static constexpr int kRowsPerUnit = 10;

    CWndMemoryView(QWidget* parent, uint32_t addressSpaceSize, const QFont& font);

    // The core whose memory image is shown; not owned.
    void SetCore(H83048F* cpu);
    // Puts the row of `address`, as the bus of the core's mode sees it, at the top (the scroll
    // bar stops at its end).
    void GoToAddress(uint32_t address);
    void SetUnit(int unit);

    uint64_t TopAddress() const;
    int ScrollPosition() const { return scrollPosition_; }
    int SubRow() const { return subRow_; }
    int Unit() const { return unit_; }
    int MaximumPosition() const { return maximumPosition_; }
    QSize Cell() const { return cell_; }
    // The rows that fit in the view (whole rows only), as painted.
    QStringList VisibleRows() const;
    // The address of the byte shown at `position` of the viewport, -1 where none is.
    int64_t AddressAt(QPoint position) const;
    // The context menu for `position`: "書き込みで停止" and "読み出しで停止", each on the byte,
    // the word or the long word there, checked where such a watchpoint is set; choosing one
    // sets or clears it in the core. Null where no byte is shown.
    QMenu* WatchMenu(QPoint position, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void OnScrollAction(int action);
    void LineUp();
    void LineDown();
    void ScrollWheel(QWheelEvent* event);
    bool AtEnd() const;

    H83048F* cpu_ = nullptr;
    uint32_t addressSpaceSize_;
    int maximumPosition_;
    QFont font_;
    QSize cell_;
    int scrollPosition_ = 0;
    int previousPosition_ = 0;
    int subRow_ = 0;
    int unit_ = 0;
    int wheelRemainder_ = 0;
};
