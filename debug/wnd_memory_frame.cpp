#include "debug/wnd_memory_frame.h"

#include "debug/debug_text.h"
#include "debug/memory_dump.h"
#include "debug/wnd_memory_upbar.h"
#include "debug/wnd_memory_view.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolBar>

CWndMemoryFrame::CWndMemoryFrame(uint32_t addressSpaceSize)
    : QMainWindow(nullptr), addressSpaceSize_(addressSpaceSize), font_(CreateDebugFont()) {
    setWindowTitle(QStringLiteral("メモリ"));
    setContextMenuPolicy(Qt::PreventContextMenu);

    view_ = new CWndMemoryView(this, addressSpaceSize_, font_);
    setCentralWidget(view_);
    setFocusProxy(view_);

    // The address bar sits in a band at the top that cannot be moved away or hidden.
    band_ = new QToolBar(this);
    band_->setMovable(false);
    band_->setFloatable(false);
    band_->toggleViewAction()->setVisible(false);
    upBar_ = new CWndMemoryUpBar(band_);
    band_->addWidget(upBar_);
    addToolBar(Qt::TopToolBarArea, band_);

    connect(upBar_, &CWndMemoryUpBar::AddressTextChanged, this,
            [this](const QString& text) { view_->GoToAddress(ParseMemoryAddress(text)); });
    connect(upBar_, &CWndMemoryUpBar::UnitChosen, view_, &CWndMemoryView::SetUnit);

    // The dump area holds 73 cells and 10 rows beside its scroll bar and inside its border.
    const QSize cell = view_->Cell();
    const int border = 2 * view_->frameWidth();
    resize(kColumns * cell.width() + view_->verticalScrollBar()->sizeHint().width() + border,
           kRows * cell.height() + border + band_->sizeHint().height());
}

CWndMemoryFrame::~CWndMemoryFrame() {
    // The view goes before the frame.
    delete view_;
}

void CWndMemoryFrame::RefreshView() {
    view_->viewport()->update();
}

void CWndMemoryFrame::closeEvent(QCloseEvent* event) {
    HideInsteadOfClosing(this, event);
}
