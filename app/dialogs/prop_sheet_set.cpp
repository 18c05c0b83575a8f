#include "app/dialogs/prop_sheet_set.h"

#include "app/dialogs/prop_page_common.h"
#include "app/dialogs/prop_page_gdb.h"
#include "app/dialogs/prop_page_sci.h"
#include "common/dialog_layout.h"
#include "core/h83048f.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

CPropSheetSet::CPropSheetSet(QWidget* parent, H83048F& cpu, std::function<void()> resetMpu)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      resetMpu_(resetMpu ? std::move(resetMpu) : [&cpu] { cpu.Reset(); }) {
    setWindowTitle(QStringLiteral("H8/3048設定"));
    setFont(DialogFont());

    tabs_ = new QTabWidget(this);
    common_ = new CPropPageCommon(tabs_, cpu);
    sci_ = new CPropPageSCI(tabs_, cpu);
    gdb_ = new CPropPageGdb(tabs_);
    pages_ = {common_, sci_, gdb_};
    for (CPropertyPage* page : pages_)
        tabs_->addTab(page, page->Title());
    connect(tabs_, &QTabWidget::currentChanged, this, &CPropSheetSet::OnPageChanged);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPropSheetSet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPropSheetSet::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CPropSheetSet::showEvent(QShowEvent* event) {
    pages_[size_t(activePage_)]->Activate();
    QDialog::showEvent(event);
}

// A page is left only when its values pass; otherwise it stays on view with the box to fix.
// The tab widget has already switched, so it is switched back while the page is checked.
void CPropSheetSet::OnPageChanged(int index) {
    if (switching_) return;
    switching_ = true;
    tabs_->setCurrentIndex(activePage_);
    if (pages_[size_t(activePage_)]->OnKillActive()) {
        activePage_ = index;
        pages_[size_t(index)]->Activate();
        tabs_->setCurrentIndex(index);
    }
    switching_ = false;
}

void CPropSheetSet::accept() {
    if (!pages_[size_t(activePage_)]->OnKillActive()) return;
    for (CPropertyPage* page : pages_)
        if (page->Created() && !page->OnOK()) return;
    QDialog::accept();
    if (common_->BehaviourChanged()) resetMpu_();
}
