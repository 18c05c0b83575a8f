#include "debug/wnd_disassembly.h"

#include "core/h83048f.h"
#include "debug/debug_text.h"
#include "debug/disassembly_view.h"
#include "debugger/bus_address.h"
#include "debugger/code_location.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

CWndDisassembly::CWndDisassembly(QWidget* owner, const H83048F& cpu)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      cpu_(cpu), font_(CreateDebugFont()) {
    setWindowTitle(QStringLiteral("逆アセンブル"));

    addressBox_ = new QLineEdit(this);
    addressBox_->setPlaceholderText(QStringLiteral("アドレスまたはシンボル"));
    addressBox_->setToolTip(
        QStringLiteral("16進のアドレスかシンボル名を入力し、Enter キーでそこを表示します"));
    entryError_ = new QLabel(this);
    entryError_->setStyleSheet(QStringLiteral("color: #b00000"));
    entryError_->hide();
    view_ = new CDisassemblyView(cpu_, font_, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(addressBox_);
    layout->addWidget(entryError_);
    layout->addWidget(view_, 1);
    setFocusProxy(view_);

    connect(addressBox_, &QLineEdit::returnPressed, this, &CWndDisassembly::GoToEntry);
    connect(view_, &CDisassemblyView::BreakpointToggleRequested, this, [this](uint32_t address) {
        if (toggle_) toggle_(address);
    });

    const QSize cell = view_->Cell();
    const int border = 2 * view_->frameWidth();
    resize(kColumns * cell.width() + view_->verticalScrollBar()->sizeHint().width() + border,
           kRows * cell.height() + border + addressBox_->sizeHint().height());
}

void CWndDisassembly::SetSymbols(const SymbolTable* symbols) {
    view_->SetSymbols(symbols);
}

void CWndDisassembly::FollowPc() {
    const uint32_t pc = cpu_.PC & cpu_.AddressMask;
    view_->SetPcMark(pc);
    view_->ShowAddress(pc);
}

void CWndDisassembly::RefreshView() {
    view_->viewport()->update();
}

std::optional<uint32_t> CWndDisassembly::SelectedAddress() const {
    return view_->Selected();
}

void CWndDisassembly::SetBreakpointToggle(std::function<void(uint32_t)> toggle) {
    toggle_ = std::move(toggle);
}

QString CWndDisassembly::EntryError() const {
    return entryError_->isHidden() ? QString() : entryError_->text();
}

void CWndDisassembly::GoToEntry() {
    const QString entry = addressBox_->text().trimmed();
    const std::optional<uint32_t> address =
        ParseCodeLocation(entry.toStdString(), view_->Symbols());
    entryError_->setText(
        address ? QString()
                : QStringLiteral("「%1」はアドレスでもシンボルでもありません").arg(entry));
    entryError_->setVisible(!address);
    if (!address) return;
    // The address as the bus sees it: in a 1-Mbyte mode H'F00100 is the code at H'000100.
    view_->ShowAddress(BusAddress(cpu_, *address));
    view_->setFocus();
}

void CWndDisassembly::closeEvent(QCloseEvent* event) {
    HideInsteadOfClosing(this, event);
}
