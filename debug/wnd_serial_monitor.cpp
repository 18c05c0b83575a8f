#include "debug/wnd_serial_monitor.h"

#include "core/h83048f.h"
#include "trace/serial_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

const QColor CWndSerialMonitor::kSentColour(0, 0, 192);
const QColor CWndSerialMonitor::kReceivedColour(0, 128, 0);

namespace {
constexpr int kRefreshMs = 50;
}

CWndSerialMonitor::CWndSerialMonitor(QWidget* owner, H83048F& cpu, int channel)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      cpu_(cpu), channel_(channel) {
    setWindowTitle(QStringLiteral("シリアルモニタ SCI%1").arg(channel));
    view_ = new QTextEdit(this);
    view_->setReadOnly(true);
    view_->setFont(QFont(QStringLiteral("IPAGothic")));
    format_ = new QComboBox(this);
    format_->addItems({QStringLiteral("テキスト"), QStringLiteral("16進")});
    timestamps_ = new QCheckBox(QStringLiteral("時刻 (ms)"), this);
    auto* clear = new QPushButton(QStringLiteral("クリア"), this);
    auto* save = new QPushButton(QStringLiteral("保存..."), this);
    input_ = new QLineEdit(this);
    ending_ = new QComboBox(this);
    ending_->addItems({QStringLiteral("なし"), QStringLiteral("CR"), QStringLiteral("LF"),
                       QStringLiteral("CR+LF")});
    hexInput_ = new QCheckBox(QStringLiteral("16進で送る"), this);
    auto* send = new QPushButton(QStringLiteral("送信"), this);
    status_ = new QLabel(this);

    auto* options = new QHBoxLayout;
    options->addWidget(format_);
    options->addWidget(timestamps_);
    options->addStretch();
    options->addWidget(clear);
    options->addWidget(save);
    auto* line = new QHBoxLayout;
    line->addWidget(input_, 1);
    line->addWidget(ending_);
    line->addWidget(hexInput_);
    line->addWidget(send);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addWidget(view_, 1);
    layout->addLayout(line);
    layout->addWidget(status_);
    resize(480, 320);

    connect(format_, &QComboBox::currentIndexChanged, this, [this] { Render(); });
    connect(timestamps_, &QCheckBox::toggled, this, [this] { Render(); });
    connect(clear, &QPushButton::clicked, this, [this] {
        entries_.clear();
        Render();
    });
    connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(input_, &QLineEdit::returnPressed, this, [this] { SendInput(); });
    connect(send, &QPushButton::clicked, this, [this] { SendInput(); });

    {
        // A reader thread looks at the listener with the core lock held.
        std::lock_guard<std::timed_mutex> core(cpu_.CoreLock);
        cpu_.Bridge.SetListener(channel_, this);
    }
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] { TakeNewBytes(); });
    timer_->start(kRefreshMs);
}

CWndSerialMonitor::~CWndSerialMonitor() {
    // A reader thread may be in the listener: take it away under the core lock.
    std::lock_guard<std::timed_mutex> core(cpu_.CoreLock);
    cpu_.Bridge.SetListener(channel_, nullptr);
}

void CWndSerialMonitor::SerialByte(int, bool received, uint8_t byte, uint64_t state) {
    std::lock_guard<std::mutex> lock(lock_);
    incoming_.push_back({received, byte, state});
}

void CWndSerialMonitor::TakeNewBytes() {
    std::vector<Entry> fresh;
    {
        std::lock_guard<std::mutex> lock(lock_);
        fresh.swap(incoming_);
    }
    for (const Entry& e : fresh) {
        entries_.push_back(e);
        Append(e);
    }
    if (!fresh.empty()) view_->ensureCursorVisible();
}

void CWndSerialMonitor::Render() {
    view_->clear();
    atLineStart_ = true;
    lastDirection_ = -1;
    for (const Entry& e : entries_)
        Append(e);
}

void CWndSerialMonitor::Append(const Entry& e) {
    const bool hex = format_->currentIndex() == 1;
    QTextCursor cursor(view_->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(e.received ? kReceivedColour : kSentColour);
    // In hexadecimal a change of direction starts a new line, so each line reads one way.
    if (hex && lastDirection_ >= 0 && lastDirection_ != int(e.received) && !atLineStart_) {
        cursor.insertText(QStringLiteral("\n"), format);
        atLineStart_ = true;
    }
    lastDirection_ = e.received;
    if (atLineStart_ && timestamps_->isChecked()) {
        const double ms = double(e.state) / (cpu_.ClockMHz * 1000.0);
        cursor.insertText(QStringLiteral("[%1] ").arg(ms, 0, 'f', 3), format);
    }
    const std::string text = hex ? SerialByteHex(e.byte) : SerialByteText(e.byte);
    cursor.insertText(QString::fromStdString(text), format);
    atLineStart_ = !hex && e.byte == '\n';
    if (hex && e.byte == '\n') {
        cursor.insertText(QStringLiteral("\n"), format);
        atLineStart_ = true;
    }
}

QString CWndSerialMonitor::Text() const {
    return view_->toPlainText();
}

bool CWndSerialMonitor::SaveTo(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray text = Text().toUtf8();
    return file.write(text) == text.size() && file.flush();
}

void CWndSerialMonitor::OnSave() {
    const QString path = QFileDialog::getSaveFileName(
        this, windowTitle(), QString(),
        QStringLiteral("テキスト ファイル (*.txt);;すべてのファイル (*)"));
    if (path.isEmpty()) return;
    status_->setText(SaveTo(path) ? QStringLiteral("%1 に保存しました").arg(path)
                                  : QStringLiteral("%1 に書き込めません").arg(path));
}

bool CWndSerialMonitor::SendInput() {
    const std::string text = input_->text().toStdString();
    std::vector<uint8_t> bytes;
    if (hexInput_->isChecked()) {
        std::string error;
        std::optional<std::vector<uint8_t>> parsed = ParseSerialHex(text, error);
        if (!parsed) {
            status_->setText(QString::fromStdString(error));
            return false;
        }
        bytes = *parsed;
    } else {
        bytes = SerialTextBytes(text, LineEnding(ending_->currentIndex()));
    }
    cpu_.Bridge.Inject(channel_, bytes.data(), bytes.size());
    status_->setText(QStringLiteral("%1 バイト送信").arg(bytes.size()));
    input_->clear();
    return true;
}
