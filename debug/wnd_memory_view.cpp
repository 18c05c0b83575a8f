/*
 * Paints the memory dump, scrolls it row by row and offers the watchpoint menu. The top row comes
 * from scrollPosition_, counted in units of kRowsPerUnit rows, plus subRow_. Every scroll, whether
 * from the scroll bar, the wheel or GoToAddress, sets both and then writes the position back to
 * the scroll bar, so the bar only echoes the view. Each paint reads its rows straight from the
 * core's memory image, and the context menu maps a click back to an address whose watchpoints it
 * toggles in the core's debug state.
 */
#include "debug/wnd_memory_view.h"

#include "core/h83048f.h"
#include "debug/debug_text.h"
#include "debug/memory_dump.h"
#include "debugger/bus_address.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace {

// One notch of the wheel moves three rows, as a notch scrolls three lines elsewhere.
constexpr int kWheelNotch = 120;
constexpr int kRowsPerNotch = 3;

} // namespace

// maximumPosition_ is the unit that holds the last row: a space of 0x1000000 bytes has 1048576
// rows of 16 bytes, and (1048576 - 1) / 10 gives 104857.
CWndMemoryView::CWndMemoryView(QWidget* parent, uint32_t addressSpaceSize, const QFont& font)
    : QAbstractScrollArea(parent), addressSpaceSize_(addressSpaceSize),
      maximumPosition_(int((addressSpaceSize / kBytesPerRow - 1) / kRowsPerUnit)), font_(font),
      cell_(CharacterCell(font)) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // paintEvent fills the whole viewport itself, so Qt need not clear it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, maximumPosition_);
    bar->setSingleStep(1);
    // A page step is one unit, so paging on the bar moves ten rows.
    bar->setPageStep(1);
    bar->setValue(0);
    // Lets eventFilter route the wheel over the bar to ScrollWheel.
    bar->installEventFilter(this);
    // Every slider action, including clicks on the bar's arrows and track, passes through
    // OnScrollAction, which then overrides the slider position the bar chose.
    connect(bar, &QAbstractSlider::actionTriggered, this, &CWndMemoryView::OnScrollAction);
}

void CWndMemoryView::SetCore(H83048F* cpu) {
    cpu_ = cpu;
    viewport()->update();
}

// For example, position 3 with sub-row 4 gives (3 * 10 + 4) * 16 = 544, which is 0x220.
uint64_t CWndMemoryView::TopAddress() const {
    return (uint64_t(scrollPosition_) * kRowsPerUnit + uint64_t(subRow_)) * kBytesPerRow;
}

// True once the top row is the last row of the space, such as 0xFFFFF0 in a space of 0x1000000;
// line and page steps down stop there.
bool CWndMemoryView::AtEnd() const {
    return TopAddress() >= addressSpaceSize_ - kBytesPerRow;
}

// With no core the address is taken as given. For 0x12345: row 0x1234 (4660) gives sub-row 0 and
// position 466.
void CWndMemoryView::GoToAddress(uint32_t address) {
    if (cpu_) address = BusAddress(*cpu_, address);
    subRow_ = int(address / kBytesPerRow % kRowsPerUnit);
    // The position follows the scroll bar, which keeps it within its range.
    scrollPosition_ = int(
        std::min<uint32_t>(address / (kBytesPerRow * kRowsPerUnit), uint32_t(maximumPosition_)));
    previousPosition_ = scrollPosition_;
    verticalScrollBar()->setValue(scrollPosition_);
    viewport()->update();
}

void CWndMemoryView::SetUnit(int unit) {
    // An index outside the three units, such as the -1 of a combo box with no current item, falls
    // to byte or long.
    unit_ = std::clamp(unit, int(kUnitByte), int(kUnitLong));
    viewport()->update();
}

// The scroll bar has already moved its slider for the action; the view decides where it goes.
void CWndMemoryView::OnScrollAction(int action) {
    // Taken before the action so that afterwards the pixels can be shifted by the rows the top
    // moved.
    const uint64_t oldTopRow = TopAddress() / kBytesPerRow;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: LineUp(); break;
    case QAbstractSlider::SliderSingleStepAdd: LineDown(); break;
    // Page steps move whole units and keep the sub-row: position 5, sub-row 3 becomes position 4,
    // sub-row 3, ten rows up.
    case QAbstractSlider::SliderPageStepSub:
        if (scrollPosition_ > 0) --scrollPosition_;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        if (!AtEnd() && scrollPosition_ < maximumPosition_) ++scrollPosition_;
        break;
    // A drag lands on the first row of the unit under the slider.
    case QAbstractSlider::SliderMove:
        subRow_ = 0;
        scrollPosition_ = std::clamp(verticalScrollBar()->sliderPosition(), 0, maximumPosition_);
        break;
    default: break; // to top, to bottom: the view stays where it is
    }
    // Overwrites the slider position the bar picked; for to-top and to-bottom this puts the slider
    // back where the view is.
    verticalScrollBar()->setSliderPosition(scrollPosition_);
    previousPosition_ = scrollPosition_;

    // Move the pixels by the rows the top moved; only the uncovered strip is painted anew.
    const int64_t rows = int64_t(TopAddress() / kBytesPerRow) - int64_t(oldTopRow);
    if (rows == 0) return;
    const int64_t pixels = rows * cell_.height();
    // A move of a whole viewport or more repaints everything. Otherwise, 3 rows up with 14-pixel
    // cells gives pixels = -42, and the content moves 42 down so that only the top strip is
    // painted.
    if (pixels >= viewport()->height() || -pixels >= viewport()->height())
        viewport()->update();
    else
        viewport()->scroll(0, int(-pixels));
}

// Moves one row up inside the unit, or to the last row of the previous unit: position 2, sub-row 0
// becomes position 1, sub-row 9. At the first row of the space it stays.
void CWndMemoryView::LineUp() {
    if (--subRow_ >= 0) return;
    if (scrollPosition_ == 0) {
        subRow_ = 0;
        return;
    }
    --scrollPosition_;
    subRow_ = kRowsPerUnit - 1;
}

// At the end of the space or of the last unit it stays where it is, so the sub-row never passes 9.
void CWndMemoryView::LineDown() {
    if (AtEnd()) return;
    if (++subRow_ < kRowsPerUnit) return;
    if (scrollPosition_ == maximumPosition_) {
        subRow_ = kRowsPerUnit - 1;
        return;
    }
    ++scrollPosition_;
    subRow_ = 0;
}

// QAbstractScrollArea's own version repaints the whole viewport on each change of the bar's value;
// here it is left empty.
void CWndMemoryView::scrollContentsBy(int, int) {
    // The scroll actions move the pixels themselves.
}

void CWndMemoryView::wheelEvent(QWheelEvent* event) {
    ScrollWheel(event);
}

bool CWndMemoryView::eventFilter(QObject* watched, QEvent* event) {
    // The wheel over the scroll bar scrolls by rows too, not by units.
    if (watched == verticalScrollBar() && event->type() == QEvent::Wheel) {
        ScrollWheel(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

// The angle delta is added up so that small steps from fine-grained devices make notches together.
// +200 gives one notch and keeps 80; positive scrolls up three rows. The division truncates toward
// zero, so -200 gives -1 and keeps -80.
void CWndMemoryView::ScrollWheel(QWheelEvent* event) {
    wheelRemainder_ += event->angleDelta().y();
    const int notches = wheelRemainder_ / kWheelNotch;
    wheelRemainder_ -= notches * kWheelNotch;
    const auto action =
        notches > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd;
    for (int i = 0; i < std::abs(notches) * kRowsPerNotch; ++i)
        verticalScrollBar()->triggerAction(action);
    event->accept();
}

QStringList CWndMemoryView::VisibleRows() const {
    QStringList rows;
    if (!cpu_) return rows;
    const uint8_t* image = cpu_->Image.get();
    // Only whole rows count: 145 pixels with 14-pixel cells gives 10 rows.
    const int count = viewport()->height() / cell_.height();
    uint64_t address = TopAddress();
    for (int r = 0; r < count; ++r, address += kBytesPerRow)
        rows << MemoryRowText(image, addressSpaceSize_, address, unit_);
    return rows;
}

void CWndMemoryView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    painter.setFont(font_);
    const QStringList rows = VisibleRows();
    for (int r = 0; r < rows.size(); ++r)
        DrawCellText(painter, r * cell_.height(), rows[r], cell_.width());
}

// Returns -1 for a point left of or above the viewport, for a column that shows no byte, for the
// partly visible bottom row and past the end of the space. Otherwise byte 5 of row 2 under a top
// of 0x100 gives 0x100 + 32 + 5 = 0x125.
int64_t CWndMemoryView::AddressAt(QPoint position) const {
    if (position.x() < 0 || position.y() < 0) return -1;
    const int row = position.y() / cell_.height();
    const int byte = MemoryByteAtColumn(position.x() / cell_.width(), unit_);
    if (byte < 0 || row >= viewport()->height() / cell_.height()) return -1;
    const uint64_t address = TopAddress() + uint64_t(row) * kBytesPerRow + uint64_t(byte);
    return address < addressSpaceSize_ ? int64_t(address) : -1;
}

// The menu has two submenus of three sizes each, and every action keeps its own copy of its
// watchpoint.
QMenu* CWndMemoryView::WatchMenu(QPoint position, QWidget* parent) {
    const int64_t at = AddressAt(position);
    if (!cpu_ || at < 0) return nullptr;
    auto* menu = new QMenu(parent);
    const struct {
        const char* title;
        WatchKind kind;
    } kinds[] = {{"書き込みで停止", WatchKind::Write}, {"読み出しで停止", WatchKind::Read}};
    const struct {
        const char* name;
        uint32_t length;
    } sizes[] = {{"バイト", 1}, {"ワード", 2}, {"ロングワード", 4}};
    for (const auto& kind : kinds) {
        QMenu* sub = menu->addMenu(QString::fromUtf8(kind.title));
        for (const auto& size : sizes) {
            // Words and long words as the CPU accesses them: at even addresses.
            const uint32_t address = uint32_t(at) & ~(size.length == 1 ? 0u : 1u);
            // The label shows the watch's address as BusWatch returns it, in six uppercase
            // hexadecimal digits.
            const DataWatchpoint watch = BusWatch(*cpu_, {address, size.length, kind.kind});
            QAction* action = sub->addAction(
                QString::fromUtf8(size.name) + QLatin1Char(' ') +
                QString::number(watch.address, 16).rightJustified(6, QLatin1Char('0')).toUpper());
            action->setCheckable(true);
            // The check mark reflects the current set; choosing the action toggles that same
            // watchpoint.
            action->setChecked(cpu_->Debug.watches.Contains(watch));
            connect(action, &QAction::triggered, this,
                    [this, watch] { cpu_->Debug.watches.Toggle(watch); });
        }
    }
    // The clear-all entry appears only while at least one watchpoint is set.
    if (!cpu_->Debug.watches.Empty()) {
        menu->addSeparator();
        connect(menu->addAction(QStringLiteral("停止条件をすべて解除")), &QAction::triggered, this,
                [this] { cpu_->Debug.watches.Clear(); });
    }
    return menu;
}

void CWndMemoryView::contextMenuEvent(QContextMenuEvent* event) {
    // The event's position is in the scroll area's coordinates and is mapped into the viewport's,
    // which the frame offsets.
    QMenu* menu = WatchMenu(viewport()->mapFrom(this, event->pos()), this);
    if (!menu) return;
    // The menu is parented to the view, and deleting it on close keeps menus from piling up with
    // each right click.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
