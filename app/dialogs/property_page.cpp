#include "app/dialogs/property_page.h"

#include "common/dialog_layout.h"

CPropertyPage::CPropertyPage(QWidget* parent, const QString& title)
    : QWidget(parent), title_(title) {
    setFont(DialogFont());
}

void CPropertyPage::Activate() {
    if (created_) return;
    created_ = true;
    OnInitDialog();
}
