/*
 * Builds the memory window's address bar: a line edit holding the address and a combo box with the
 * three display units, laid out in a row with their labels. Their changes leave the bar as its own
 * two signals, and each child carries its id number as its object name.
 */
#include "debug/wnd_memory_upbar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

CWndMemoryUpBar::CWndMemoryUpBar(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);

    address_ = new QLineEdit(QStringLiteral("0x0000000"), this);
    address_->setObjectName(QString::number(kAddressEditId));
    // Room for "0x" and eight digits; longer text scrolls.
    address_->setFixedWidth(
        address_->fontMetrics().horizontalAdvance(QStringLiteral("0x00000000")) + 16);

    unit_ = new QComboBox(this);
    unit_->setObjectName(QString::number(kUnitListId));
    unit_->addItems({QStringLiteral("バイト"), QStringLiteral("ワード"), QStringLiteral("ロング")});
    unit_->setCurrentIndex(0);

    layout->addWidget(new QLabel(QStringLiteral("アドレス"), this));
    layout->addWidget(address_);
    layout->addSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("表示"), this));
    layout->addWidget(unit_);
    layout->addStretch(1);

    connect(address_, &QLineEdit::textChanged, this, &CWndMemoryUpBar::AddressTextChanged);
    // The combo box's index, 0 to 2 in the order added, goes out unchanged as the unit.
    connect(unit_, &QComboBox::currentIndexChanged, this, &CWndMemoryUpBar::UnitChosen);
}
