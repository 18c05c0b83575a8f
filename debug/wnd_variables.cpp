#include "debug/wnd_variables.h"

#include "debug/debug_text.h"

#include <QCloseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

CWndVariables::CWndVariables(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("変数"));
    tree_ = new QTreeWidget(this);
    tree_->setFont(CreateDebugFont());
    tree_->setHeaderLabels({QStringLiteral("名前"), QStringLiteral("型"), QStringLiteral("値")});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree_);
    setFocusProxy(tree_);
    const int digit = tree_->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    tree_->setColumnWidth(0, 14 * digit);
    tree_->setColumnWidth(1, 18 * digit);
    resize(70 * digit, 20 * tree_->fontMetrics().height());
}

void CWndVariables::SetRows(const std::vector<Row>& rows) {
    tree_->clear();
    auto* locals = new QTreeWidgetItem(tree_, {QStringLiteral("引数とローカル変数")});
    auto* globals = new QTreeWidgetItem(tree_, {QStringLiteral("グローバル変数")});
    for (const Row& row : rows) {
        auto* item =
            new QTreeWidgetItem(row.global ? globals : locals,
                                {QString::fromStdString(row.name), QString::fromStdString(row.type),
                                 QString::fromStdString(row.value)});
        if (row.changed) item->setForeground(2, QColor(200, 0, 0));
    }
    tree_->expandAll();
}

void CWndVariables::closeEvent(QCloseEvent* event) {
    hide();
    event->ignore();
}
