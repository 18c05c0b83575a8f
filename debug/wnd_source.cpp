#include "debug/wnd_source.h"

#include "debug/debug_text.h"
#include "debugger/debug_info.h"
#include "debugger/source_files.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

// The margin paints and takes clicks through the view that owns it.
class SourceMargin : public QWidget {
  public:
    explicit SourceMargin(CSourceView* view) : QWidget(view), view_(view) {}

  protected:
    void paintEvent(QPaintEvent* event) override { view_->PaintMargin(event); }
    void mousePressEvent(QMouseEvent* event) override {
        view_->ClickMargin(event->position().toPoint());
    }

  private:
    CSourceView* view_;
};

constexpr int kNumberDigits = 5;

} // namespace

CSourceView::CSourceView(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(CreateDebugFont());
    margin_ = new SourceMargin(this);
    setViewportMargins(MarginWidth(), 0, 0, 0);
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy)
            margin_->scroll(0, dy);
        else
            margin_->update(0, rect.y(), margin_->width(), rect.height());
    });
}

int CSourceView::MarginWidth() const {
    // A breakpoint dot, the arrow, the number and a space.
    return fontMetrics().horizontalAdvance(QLatin1Char('0')) * (kNumberDigits + 5);
}

void CSourceView::SetLines(const std::vector<std::string>& lines) {
    QStringList text;
    for (const std::string& line : lines)
        text << QString::fromUtf8(line);
    marked_ = 0;
    setPlainText(text.join(u'\n'));
}

void CSourceView::MarkLine(uint32_t line) {
    marked_ = line;
    QList<QTextEdit::ExtraSelection> selections;
    if (line > 0) {
        QTextEdit::ExtraSelection mark;
        mark.format.setBackground(QColor(255, 238, 128));
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        mark.cursor = QTextCursor(document()->findBlockByNumber(int(line) - 1));
        selections << mark;
        SelectLine(line);
    }
    setExtraSelections(selections);
    margin_->update();
}

void CSourceView::SelectLine(uint32_t line) {
    const QTextBlock block = document()->findBlockByNumber(int(line) - 1);
    if (!block.isValid()) return;
    setTextCursor(QTextCursor(block));
    centerCursor();
}

uint32_t CSourceView::CursorLine() const {
    return uint32_t(textCursor().blockNumber() + 1);
}

QPoint CSourceView::MarginPoint(uint32_t line) const {
    const QTextBlock block = document()->findBlockByNumber(int(line) - 1);
    const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
    return QPoint(fontMetrics().horizontalAdvance(QLatin1Char('0')) / 2,
                  int(box.top() + box.height() / 2));
}

void CSourceView::ClickMargin(QPoint at) {
    const QTextCursor cursor = cursorForPosition(QPoint(0, at.y()));
    if (!cursor.block().isValid()) return;
    const uint32_t line = uint32_t(cursor.blockNumber() + 1);
    setTextCursor(QTextCursor(cursor.block()));
    emit BreakpointToggleRequested(line);
}

void CSourceView::PaintMargin(QPaintEvent* event) {
    QPainter painter(margin_);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    QTextBlock block = firstVisibleBlock();
    while (block.isValid()) {
        const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
        if (box.top() > event->rect().bottom()) break;
        const uint32_t line = uint32_t(block.blockNumber() + 1);
        const int top = int(box.top()), height = int(box.height());
        if (hasBreakpoint_ && hasBreakpoint_(line)) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(200, 0, 0));
            const int size = std::min(digit, height) - 2;
            painter.drawEllipse(1, top + (height - size) / 2, size, size);
        }
        painter.setPen(palette().color(QPalette::WindowText));
        if (line == marked_)
            painter.drawText(QRect(digit, top, 2 * digit, height), Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("=>"));
        painter.drawText(QRect(3 * digit, top, kNumberDigits * digit, height),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(line));
        block = block.next();
    }
}

void CSourceView::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    margin_->setGeometry(area.left(), area.top(), MarginWidth(), area.height());
}

void CSourceView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F9 && event->modifiers() == Qt::NoModifier) {
        emit BreakpointToggleRequested(CursorLine());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

CWndSource::CWndSource(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("ソース"));
    fileBox_ = new QComboBox(this);
    fileBox_->setToolTip(QStringLiteral("プログラムのソースファイルを選んで表示します"));
    noticeBar_ = new QWidget(this);
    notice_ = new QLabel(noticeBar_);
    notice_->setStyleSheet(QStringLiteral("color: #b00000"));
    folderButton_ = new QPushButton(QStringLiteral("フォルダーを選択..."), noticeBar_);
    auto* noticeLayout = new QHBoxLayout(noticeBar_);
    noticeLayout->setContentsMargins(4, 2, 4, 2);
    noticeLayout->addWidget(notice_, 1);
    noticeLayout->addWidget(folderButton_);
    noticeBar_->hide();
    view_ = new CSourceView(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(fileBox_);
    layout->addWidget(noticeBar_);
    layout->addWidget(view_, 1);
    setFocusProxy(view_);

    connect(fileBox_, &QComboBox::activated, this, [this](int index) { OpenFile(index); });
    connect(folderButton_, &QPushButton::clicked, this, &CWndSource::ChooseFolder);
    connect(view_, &CSourceView::BreakpointToggleRequested, this, [this](uint32_t line) {
        if (toggle_ && file_ >= 0) toggle_(file_, line);
        view_->Margin()->update();
    });
    view_->SetBreakpointTest([this](uint32_t line) {
        return hasBreakpoint_ && file_ >= 0 && hasBreakpoint_(file_, line);
    });

    const int digit = view_->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    resize(90 * digit, 28 * view_->fontMetrics().height());
}

void CWndSource::SetProgram(const DebugInfo* debug, SourceFiles* sources,
                            std::function<bool(int, uint32_t)> hasBreakpoint) {
    debug_ = debug;
    sources_ = sources;
    hasBreakpoint_ = std::move(hasBreakpoint);
    fileBox_->clear();
    for (const std::string& name : debug_->files)
        fileBox_->addItem(QString::fromStdString(name));
    file_ = -1;
    view_->SetLines({});
    noticeBar_->hide();
    if (debug_->files.empty()) {
        notice_->setText(QStringLiteral("このプログラムにはソースの情報がありません"));
        folderButton_->hide();
        noticeBar_->show();
    }
}

void CWndSource::OpenFile(int file) {
    if (!debug_ || !sources_ || file < 0 || file >= int(debug_->files.size())) return;
    file_ = file;
    fileBox_->setCurrentIndex(file);
    const std::string& name = debug_->files[size_t(file)];
    const std::vector<std::string>* lines = sources_->Lines(name);
    view_->SetLines(lines ? *lines : std::vector<std::string>{});
    if (lines) {
        noticeBar_->hide();
    } else {
        notice_->setText(
            QStringLiteral("ソースファイル %1 が見つかりません").arg(QString::fromStdString(name)));
        folderButton_->show();
        noticeBar_->show();
    }
}

void CWndSource::ShowAddress(uint32_t address) {
    if (!debug_) return;
    const std::optional<SourcePosition> at = debug_->PositionAt(address);
    if (!at) {
        view_->MarkLine(0);
        if (!debug_->files.empty()) {
            notice_->setText(QStringLiteral("%1 にはソースの行の情報がありません")
                                 .arg(address, 6, 16, QLatin1Char('0'))
                                 .toUpper());
            folderButton_->hide();
            noticeBar_->show();
        }
        return;
    }
    if (at->file != file_ || !noticeBar_->isHidden()) OpenFile(at->file);
    view_->MarkLine(at->line);
}

void CWndSource::RefreshView() {
    view_->Margin()->update();
}

std::optional<uint32_t> CWndSource::SelectedLine() const {
    if (file_ < 0) return std::nullopt;
    return view_->CursorLine();
}

QString CWndSource::Notice() const {
    return noticeBar_->isHidden() ? QString() : notice_->text();
}

void CWndSource::ChooseFolder() {
    auto* dialog = new QFileDialog(this, QStringLiteral("ソースファイルのフォルダーを選択"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& folder) {
        const int file = file_;
        if (folderChosen_) folderChosen_(folder);
        // The file that was missing, read again from the new folder (the mark stays when it
        // is the file shown after the change).
        if (file < 0) return;
        const uint32_t marked = file_ == file ? view_->MarkedLine() : 0;
        OpenFile(file);
        if (marked) view_->MarkLine(marked);
    });
    dialog->open();
}

void CWndSource::closeEvent(QCloseEvent* event) {
    hide();
    event->ignore();
}
