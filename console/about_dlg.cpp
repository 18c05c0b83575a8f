#include "console/about_dlg.h"

#include "common/dialog_layout.h"
#include "console/lumbrel_icon.h"

#include <QLabel>
#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QString::fromUtf8("バージョン情報 Lumbrel"));
    const DialogUnits du(font());
    DialogTemplate layout(du);

    auto* icon = new QLabel(this);
    icon->setPixmap(LumbrelIcon().pixmap(32, 32));
    icon->setGeometry(du.X(11), du.Y(17), 32, 32);
    layout.Add(new QLabel(QString::fromUtf8("Lumbrel、Version 1.0"), this), 40, 10, 119, 8);
    layout.Add(new QLabel(QStringLiteral("Copyright (C) 2026"), this), 40, 25, 119, 8);
    auto* ok = layout.Add(new QPushButton(QStringLiteral("OK"), this), 178, 7, 50, 16);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(layout.Apply(235, 55));
}
