#include "debug/wnd_call_stack.h"

#include "debug/debug_text.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QVBoxLayout>

CWndCallStack::CWndCallStack(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("呼び出し履歴"));
    list_ = new QListWidget(this);
    list_->setFont(CreateDebugFont());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    setFocusProxy(list_);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!filling_ && row >= 0 && chosen_) chosen_(row);
    });
    const int digit = list_->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    resize(60 * digit, 10 * list_->fontMetrics().height());
}

void CWndCallStack::SetFrames(const std::vector<std::string>& lines, int selected) {
    filling_ = true;
    list_->clear();
    for (const std::string& line : lines)
        list_->addItem(QString::fromStdString(line));
    if (!lines.empty())
        list_->setCurrentRow(selected >= 0 && size_t(selected) < lines.size() ? selected : 0);
    filling_ = false;
}

void CWndCallStack::closeEvent(QCloseEvent* event) {
    hide();
    event->ignore();
}
