#include "debug/wnd_variables.h"

#include "debug/debug_text.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// What an item keeps beside its texts.
constexpr int kExpressionRole = Qt::UserRole;
constexpr int kEditableRole = Qt::UserRole + 1;
constexpr int kWatchRole = Qt::UserRole + 2;      // a watch row: its index
constexpr int kPartsShownRole = Qt::UserRole + 3; // its parts have been made
constexpr int kAddressRole = Qt::UserRole + 4;    // where it lies in memory, when it does
constexpr int kSizeRole = Qt::UserRole + 5;
constexpr int kValueColumn = 2;

std::string Expression(const QTreeWidgetItem* item) {
    return item->data(0, kExpressionRole).toString().toStdString();
}

} // namespace

CWndVariables::CWndVariables(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("変数"));
    tree_ = new QTreeWidget(this);
    tree_->setFont(CreateDebugFont());
    tree_->setHeaderLabels({QStringLiteral("名前"), QStringLiteral("型"), QStringLiteral("値")});
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    tree_->installEventFilter(this);
    watchInput_ = new QLineEdit(this);
    watchInput_->setPlaceholderText(QStringLiteral("ウォッチ式を入力して Enter"));
    hex_ = new QCheckBox(QStringLiteral("16進表示"), this);
    message_ = new QLabel(this);
    message_->setStyleSheet(QStringLiteral("color: #c00000"));
    message_->setWordWrap(true);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(2, 2, 2, 2);
    top->addWidget(watchInput_, 1);
    top->addWidget(hex_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(tree_, 1);
    layout->addWidget(message_);
    setFocusProxy(tree_);
    const int digit = tree_->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    tree_->setColumnWidth(0, 14 * digit);
    tree_->setColumnWidth(1, 18 * digit);
    resize(70 * digit, 20 * tree_->fontMetrics().height());

    connect(watchInput_, &QLineEdit::returnPressed, this, &CWndVariables::AddWatchTyped);
    connect(hex_, &QCheckBox::toggled, this, &CWndVariables::Refresh);
    connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (building_ || item->data(0, kExpressionRole).isNull()) return;
        expanded_.insert(Expression(item));
        ShowParts(item);
    });
    connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (!building_) expanded_.erase(Expression(item));
    });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { EditValue(item); });
    connect(tree_, &QTreeWidget::itemChanged, this, &CWndVariables::OnValueEdited);
    connect(tree_, &QWidget::customContextMenuRequested, this, &CWndVariables::ShowMenu);
}

bool CWndVariables::Hexadecimal() const {
    return hex_->isChecked();
}

void CWndVariables::SetRows(const std::vector<Row>& rows) {
    building_ = true;
    tree_->clear();
    QTreeWidgetItem* sections[] = {
        new QTreeWidgetItem(tree_, {QStringLiteral("引数とローカル変数")}),
        new QTreeWidgetItem(tree_, {QStringLiteral("グローバル変数")}),
        new QTreeWidgetItem(tree_, {QStringLiteral("ウォッチ式")}),
    };
    int watch = 0;
    for (const Row& row : rows) {
        QTreeWidgetItem* parent = sections[int(row.section)];
        AddRow(parent, row);
        if (row.section == Section::Watches)
            parent->child(parent->childCount() - 1)->setData(0, kWatchRole, watch++);
    }
    for (QTreeWidgetItem* section : sections)
        section->setExpanded(true);
    building_ = false;
}

void CWndVariables::AddRow(QTreeWidgetItem* parent, const Row& row) {
    auto* item = new QTreeWidgetItem(parent, {QString::fromStdString(row.name),
                                              QString::fromStdString(row.type),
                                              QString::fromStdString(row.value)});
    item->setData(0, kExpressionRole, QString::fromStdString(row.expression));
    item->setData(0, kEditableRole, row.editable);
    if (row.address && row.size > 0) {
        item->setData(0, kAddressRole, *row.address);
        item->setData(0, kSizeRole, row.size);
    }
    if (row.changed) item->setForeground(kValueColumn, QColor(200, 0, 0));
    if (row.editable) item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (!row.expandable) return;
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    if (expanded_.count(row.expression)) {
        ShowParts(item);
        item->setExpanded(true);
    }
}

void CWndVariables::ShowParts(QTreeWidgetItem* item) {
    if (item->data(0, kPartsShownRole).toBool() || !handlers_.parts) return;
    item->setData(0, kPartsShownRole, true);
    const bool building = building_;
    building_ = true;
    for (const Row& part : handlers_.parts(Expression(item)))
        AddRow(item, part);
    building_ = building;
}

void CWndVariables::EditValue(QTreeWidgetItem* item) {
    if (!item || !item->data(0, kEditableRole).toBool()) return;
    message_->clear();
    tree_->setCurrentItem(item, kValueColumn);
    tree_->editItem(item, kValueColumn);
}

void CWndVariables::OnValueEdited(QTreeWidgetItem* item, int column) {
    if (building_ || column != kValueColumn || !handlers_.change) return;
    const std::string error =
        handlers_.change(Expression(item), item->text(kValueColumn).trimmed().toStdString());
    message_->setText(QString::fromStdString(error));
    // The rows again, once the edit has ended (the item is the tree's until then): the value as
    // stored (or as it was, when refused), and whatever else the store changed.
    QMetaObject::invokeMethod(this, &CWndVariables::Refresh, Qt::QueuedConnection);
}

void CWndVariables::AddWatch(const std::string& expression) {
    watches_.push_back(expression);
    if (handlers_.watchesChanged) handlers_.watchesChanged(watches_);
    Refresh();
}

void CWndVariables::AddWatchTyped() {
    const std::string expression = watchInput_->text().trimmed().toStdString();
    if (expression.empty()) return;
    watchInput_->clear();
    AddWatch(expression);
}

void CWndVariables::RemoveWatch(QTreeWidgetItem* item) {
    if (!item || item->data(0, kWatchRole).isNull()) return;
    const int index = item->data(0, kWatchRole).toInt();
    if (index < 0 || size_t(index) >= watches_.size()) return;
    watches_.erase(watches_.begin() + index);
    if (handlers_.watchesChanged) handlers_.watchesChanged(watches_);
    Refresh();
}

void CWndVariables::ShowMenu(const QPoint& position) {
    QTreeWidgetItem* item = tree_->itemAt(position);
    if (!item || item->data(0, kExpressionRole).isNull()) return;
    std::unique_ptr<QMenu> menu(ItemMenu(item));
    menu->exec(tree_->viewport()->mapToGlobal(position));
}

QMenu* CWndVariables::ItemMenu(QTreeWidgetItem* item) {
    auto* menu = new QMenu(this);
    QAction* edit = menu->addAction(QStringLiteral("値の変更"));
    edit->setEnabled(item->data(0, kEditableRole).toBool());
    connect(edit, &QAction::triggered, this, [this, item] { EditValue(item); });
    // Data watchpoints on the object: the MPU stops after the instruction that writes or reads
    // any of its bytes. None for a register variable.
    const std::pair<const char*, WatchKind> kinds[] = {{"書き込みで停止", WatchKind::Write},
                                                       {"読み出しで停止", WatchKind::Read}};
    for (const auto& [title, kind] : kinds) {
        QAction* action = menu->addAction(QString::fromUtf8(title));
        const std::optional<DataWatchpoint> watch = WatchOn(item, kind);
        action->setCheckable(true);
        action->setEnabled(watch && handlers_.toggleWatch);
        action->setChecked(watch && handlers_.watching && handlers_.watching(*watch));
        if (watch && handlers_.toggleWatch)
            connect(action, &QAction::triggered, this,
                    [this, w = *watch] { handlers_.toggleWatch(w); });
    }
    menu->addSeparator();
    if (!item->data(0, kWatchRole).isNull()) {
        connect(menu->addAction(QStringLiteral("ウォッチ式の削除")), &QAction::triggered, this,
                [this, item] { RemoveWatch(item); });
    } else {
        const std::string expression = Expression(item);
        connect(menu->addAction(QStringLiteral("ウォッチ式に追加")), &QAction::triggered, this,
                [this, expression] { AddWatch(expression); });
    }
    return menu;
}

std::optional<DataWatchpoint> CWndVariables::WatchOn(const QTreeWidgetItem* item,
                                                     WatchKind kind) const {
    if (!item || item->data(0, kAddressRole).isNull()) return std::nullopt;
    const uint32_t size = item->data(0, kSizeRole).toUInt();
    if (size == 0 || size > DataWatchSet::kLongestRange) return std::nullopt;
    return DataWatchpoint{item->data(0, kAddressRole).toUInt(), size, kind};
}

void CWndVariables::Refresh() {
    if (handlers_.refresh) handlers_.refresh();
}

bool CWndVariables::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_ && event->type() == QEvent::KeyPress && tree_->currentItem()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F2) {
            EditValue(tree_->currentItem());
            return true;
        }
        if (key == Qt::Key_Delete && !tree_->currentItem()->data(0, kWatchRole).isNull()) {
            RemoveWatch(tree_->currentItem());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CWndVariables::closeEvent(QCloseEvent* event) {
    hide();
    event->ignore();
}
