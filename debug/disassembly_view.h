#pragma once

#include "debugger/scrollable_listing.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class H83048F;

// The listing of the disassembly window: a margin three cells wide (a red dot for a breakpoint,
// an arrow for the PC of the last stop), then one line per instruction or label in the debug font
// on the cell grid. The scroll bar spans the address space; scrolling moves by whole lines.
// A click in the margin asks to toggle that instruction's breakpoint; a click on the text
// selects the line. Up and Down move the selection, Page Up and Page Down scroll by a page, F9
// asks to toggle the selected instruction's breakpoint.
class CDisassemblyView : public QAbstractScrollArea {
    Q_OBJECT

  public:
    static constexpr int kMarginCells = 3;

    CDisassemblyView(const H83048F& cpu, const QFont& font, QWidget* parent);

    void SetSymbols(const SymbolTable* symbols);
    const SymbolTable* Symbols() const { return listing_.Symbols(); }
    // Brings the instruction covering `address` into view (with a few lines above it when it
    // was out of view) and selects it.
    void ShowAddress(uint32_t address);
    // Marks `pc` as the PC of the last stop.
    void SetPcMark(uint32_t pc);
    std::optional<uint32_t> Selected() const { return selected_; }

    struct VisibleLine {
        ListingPosition position;
        QString text;
        bool breakpoint; // instruction lines only
        bool pc;
        bool selected;
    };
    // The lines in view, top to bottom, as they are painted.
    std::vector<VisibleLine> VisibleLines() const;
    ListingPosition Top() const { return top_; }
    QSize Cell() const { return cell_; }
    int MarginWidth() const { return kMarginCells * cell_.width(); }
    // Rows that fit the viewport (at least one).
    int Rows() const;
    uint32_t SpaceSize() const { return listing_.SpaceSize(); }

  signals:
    void BreakpointToggleRequested(uint32_t address);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    void OnScrollAction(int action);
    // Moves the top by `lines` (negative: up).
    void ScrollLines(int lines);
    void SetTop(ListingPosition top);
    void UpdateScrollBar();
    // Moves the selection by `steps` instruction lines, scrolling it into view.
    void MoveSelection(int steps);
    void EnsureSelectionVisible();

    const H83048F& cpu_;
    ScrollableListing listing_;
    QFont font_;
    QSize cell_;
    ListingPosition top_;
    std::optional<uint32_t> selected_;
    std::optional<uint32_t> pc_;
};
