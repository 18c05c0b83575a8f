#include "debug/wnd_logic_analyser.h"

#include "core/h83048f.h"
#include "debug/logic_wave_view.h"
#include "trace/edge_recording.h"
#include "trace/pins.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

constexpr int kRefreshMs = 100;
constexpr int kPanSteps = 10000;
const QString kTitle = QStringLiteral("ロジックアナライザ");

// A time in seconds with the unit that keeps it readable.
QString TimeText(double seconds) {
    const double magnitude = std::fabs(seconds);
    if (magnitude >= 1) return QStringLiteral("%1 s").arg(seconds, 0, 'f', 6);
    if (magnitude >= 1e-3) return QStringLiteral("%1 ms").arg(seconds * 1e3, 0, 'f', 3);
    if (magnitude >= 1e-6) return QStringLiteral("%1 µs").arg(seconds * 1e6, 0, 'f', 3);
    return QStringLiteral("%1 ns").arg(seconds * 1e9, 0, 'f', 1);
}

QString FrequencyText(double hertz) {
    if (hertz >= 1e6) return QStringLiteral("%1 MHz").arg(hertz / 1e6, 0, 'f', 3);
    if (hertz >= 1e3) return QStringLiteral("%1 kHz").arg(hertz / 1e3, 0, 'f', 3);
    return QStringLiteral("%1 Hz").arg(hertz, 0, 'f', 3);
}

} // namespace

CWndLogicAnalyser::CWndLogicAnalyser(QWidget* owner, H83048F& cpu)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      cpu_(cpu), pins_(AllPins()) {
    setWindowTitle(kTitle);
    pinBox_ = new QLineEdit(QStringLiteral("all"), this);
    pinBox_->setToolTip(QStringLiteral("端子名 (P91)、ポート名 (P5) をカンマで区切るか all"));
    limitBox_ = new QSpinBox(this);
    limitBox_->setRange(100, 100'000'000);
    limitBox_->setSingleStep(100'000);
    limitBox_->setValue(kDefaultEdgeLimit);
    limitBox_->setToolTip(QStringLiteral("記録する変化の数の上限 (古いものから捨てます)"));
    record_ = new QPushButton(QStringLiteral("記録"), this);
    stop_ = new QPushButton(QStringLiteral("停止"), this);
    export_ = new QPushButton(QStringLiteral("VCD保存..."), this);
    auto* zoomIn = new QPushButton(QStringLiteral("拡大"), this);
    auto* zoomOut = new QPushButton(QStringLiteral("縮小"), this);
    auto* fit = new QPushButton(QStringLiteral("全体"), this);
    view_ = new LogicWaveView(this);
    auto* rows = new QScrollArea(this);
    rows->setWidget(view_);
    rows->setWidgetResizable(true);
    rows->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pan_ = new QScrollBar(Qt::Horizontal, this);
    pan_->setRange(0, 0);
    cursorText_ = new QLabel(this);
    cursorText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_ = new QLabel(this);
    status_->setWordWrap(true);

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("端子:"), this));
    controls->addWidget(pinBox_, 1);
    controls->addWidget(new QLabel(QStringLiteral("上限:"), this));
    controls->addWidget(limitBox_);
    controls->addWidget(record_);
    controls->addWidget(stop_);
    controls->addWidget(export_);
    auto* zoom = new QHBoxLayout;
    zoom->addWidget(zoomIn);
    zoom->addWidget(zoomOut);
    zoom->addWidget(fit);
    zoom->addWidget(cursorText_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addLayout(zoom);
    layout->addWidget(rows, 1);
    layout->addWidget(pan_);
    layout->addWidget(status_);
    resize(640, 400);

    connect(record_, &QPushButton::clicked, this, [this] {
        if (ChoosePins(pinBox_->text())) Record();
    });
    connect(stop_, &QPushButton::clicked, this, [this] { Stop(); });
    connect(export_, &QPushButton::clicked, this, [this] { OnExport(); });
    connect(zoomIn, &QPushButton::clicked, this, [this] { ZoomIn(); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { ZoomOut(); });
    connect(fit, &QPushButton::clicked, this, [this] { ZoomToFit(); });
    connect(view_, &LogicWaveView::CursorsChanged, this,
            [this] { cursorText_->setText(CursorText()); });
    connect(view_, &LogicWaveView::ViewChanged, this, [this] { UpdateScrollBar(); });
    connect(pan_, &QScrollBar::valueChanged, this, [this](int value) {
        const double span = double(view_->End() - view_->Begin());
        const double visible = view_->WaveWidth() * view_->StatesPerPixel();
        const double first = view_->Begin() + std::max(0.0, span - visible) * value / kPanSteps;
        if (std::fabs(first - view_->First()) >= view_->StatesPerPixel())
            view_->SetView(first, view_->StatesPerPixel());
        // A pan back from the newest states stops following them; one to the end resumes.
        if (recording_) following_ = value == pan_->maximum();
    });
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] { TakeNew(); });
    UpdateStatus();
}

CWndLogicAnalyser::~CWndLogicAnalyser() {
    Stop();
}

void CWndLogicAnalyser::WhileLocked(const std::function<void()>& read) const {
    // A bridge's reader thread stamps the trace with the core lock held.
    if (!recording_) return read();
    std::lock_guard<std::timed_mutex> lock(cpu_.CoreLock);
    read();
}

bool CWndLogicAnalyser::ChoosePins(const QString& list) {
    std::string error;
    const std::optional<std::vector<int>> pins = ParsePinList(list.toStdString(), error);
    if (!pins) {
        ShowError(
            QStringLiteral("端子の指定が正しくありません: %1").arg(QString::fromStdString(error)));
        return false;
    }
    pins_ = *pins;
    pinBox_->setText(list);
    return true;
}

void CWndLogicAnalyser::SetEdgeLimit(int limit) {
    limitBox_->setValue(limit);
}

bool CWndLogicAnalyser::Record() {
    Stop();
    {
        std::lock_guard<std::timed_mutex> lock(cpu_.CoreLock);
        if (cpu_.Trace.Attached()) {
            ShowError(QStringLiteral("端子の変化は別の記録が使っています"));
            return false;
        }
        recordedLimit_ = limitBox_->value();
        recorded_ = std::make_unique<EdgeRecording>(pins_, size_t(recordedLimit_));
        clockMHz_ = cpu_.ClockMHz;
        cpu_.Trace.Attach(cpu_, recorded_.get());
        recording_ = true;
        following_ = true;
        const uint64_t now = cpu_.Trace.Now();
        view_->SetRecording(recorded_.get(), now, now,
                            [this](const std::function<void()>& read) { WhileLocked(read); });
    }
    // A microsecond a pixel to start with.
    view_->SetView(double(view_->Begin()), clockMHz_);
    timer_->start(kRefreshMs);
    UpdateStatus();
    return true;
}

void CWndLogicAnalyser::Stop() {
    if (!recording_) return;
    timer_->stop();
    {
        std::lock_guard<std::timed_mutex> lock(cpu_.CoreLock);
        cpu_.Trace.Detach();
        // Frames still on the line are shown whole.
        recorded_->Flush();
        uint64_t end = cpu_.Trace.Now();
        if (!recorded_->Changes().empty()) end = std::max(end, recorded_->Changes().back().state);
        for (const SerialFrame& frame : recorded_->Frames())
            end = std::max(end, frame.End());
        view_->SetRange(view_->Begin(), end);
        recording_ = false;
    }
    ZoomToFit();
    UpdateStatus();
}

void CWndLogicAnalyser::TakeNew() {
    if (!recording_) return;
    {
        std::lock_guard<std::timed_mutex> lock(cpu_.CoreLock);
        const uint64_t now = cpu_.Trace.Now();
        recorded_->Advance(now);
        view_->SetRange(view_->Begin(), now);
    }
    if (following_) {
        const double visible = view_->WaveWidth() * view_->StatesPerPixel();
        view_->SetView(std::max(double(view_->Begin()), double(view_->End()) - visible),
                       view_->StatesPerPixel());
    }
    UpdateScrollBar();
    UpdateStatus();
}

void CWndLogicAnalyser::ZoomIn() {
    const double centre = view_->First() + view_->WaveWidth() * view_->StatesPerPixel() / 2;
    const double perPixel = view_->StatesPerPixel() / 2;
    view_->SetView(centre - view_->WaveWidth() * perPixel / 2, perPixel);
}

void CWndLogicAnalyser::ZoomOut() {
    const double centre = view_->First() + view_->WaveWidth() * view_->StatesPerPixel() / 2;
    const double perPixel = view_->StatesPerPixel() * 2;
    view_->SetView(centre - view_->WaveWidth() * perPixel / 2, perPixel);
}

void CWndLogicAnalyser::ZoomToFit() {
    const double span = double(view_->End() - view_->Begin());
    view_->SetView(double(view_->Begin()), std::max(span, 1.0) / view_->WaveWidth());
}

void CWndLogicAnalyser::UpdateScrollBar() {
    const double span = double(view_->End() - view_->Begin());
    const double visible = view_->WaveWidth() * view_->StatesPerPixel();
    const QSignalBlocker block(pan_);
    if (span <= visible) {
        pan_->setRange(0, 0);
        return;
    }
    pan_->setRange(0, kPanSteps);
    pan_->setPageStep(std::max(1, int(kPanSteps * visible / span)));
    pan_->setSingleStep(std::max(1, pan_->pageStep() / 10));
    const double offset = (view_->First() - view_->Begin()) / (span - visible);
    pan_->setValue(int(std::lround(std::clamp(offset, 0.0, 1.0) * kPanSteps)));
}

void CWndLogicAnalyser::SetCursors(uint64_t a, uint64_t b) {
    view_->SetCursor(0, a);
    view_->SetCursor(1, b);
}

QString CWndLogicAnalyser::CursorText() const {
    const auto a = view_->Cursor(0), b = view_->Cursor(1);
    const double stateSeconds = 1e-6 / clockMHz_;
    auto at = [&](uint64_t state) {
        return TimeText((double(state) - double(view_->Begin())) * stateSeconds);
    };
    QString text;
    if (a) text += QStringLiteral("A: %1").arg(at(*a));
    if (b) text += QStringLiteral("%1B: %2").arg(a ? QStringLiteral("  ") : QString(), at(*b));
    if (a && b) {
        const double difference = (double(*b) - double(*a)) * stateSeconds;
        text += QStringLiteral("  B-A: %1").arg(TimeText(difference));
        if (difference != 0)
            text += QStringLiteral(" (%1)").arg(FrequencyText(1 / std::fabs(difference)));
    }
    return text;
}

QString CWndLogicAnalyser::DecodedText(int pin) const {
    QStringList bytes;
    if (recorded_)
        WhileLocked([&] {
            for (const SerialFrame& frame : recorded_->Frames())
                if (SerialPin(frame.channel, frame.receive) == pin)
                    bytes
                        << QStringLiteral("%1").arg(frame.data, 2, 16, QLatin1Char('0')).toUpper();
        });
    return bytes.join(u' ');
}

QString CWndLogicAnalyser::StatusText() const {
    return status_->text();
}

void CWndLogicAnalyser::UpdateStatus() {
    record_->setEnabled(!recording_);
    stop_->setEnabled(recording_);
    export_->setEnabled(!recording_ && recorded_);
    pinBox_->setEnabled(!recording_);
    limitBox_->setEnabled(!recording_);
    if (!recorded_) {
        status_->setText(QStringLiteral("記録していません"));
        return;
    }
    size_t kept = 0;
    uint64_t dropped = 0;
    WhileLocked([&] {
        kept = recorded_->Changes().size();
        dropped = recorded_->Dropped();
    });
    QString text = QStringLiteral("%1: %2 端子、変化 %3 個、%4")
                       .arg(recording_ ? QStringLiteral("記録中") : QStringLiteral("記録"))
                       .arg(recorded_->Pins().size())
                       .arg(kept)
                       .arg(TimeText(double(view_->End() - view_->Begin()) * 1e-6 / clockMHz_));
    if (dropped)
        text += QStringLiteral("\n上限 %1 個を超えたため、古い変化 %2 個を捨てました")
                    .arg(recordedLimit_)
                    .arg(dropped);
    status_->setText(text);
}

bool CWndLogicAnalyser::ExportVcd(const QString& path) {
    if (!recorded_ || recording_) return false;
    std::FILE* out = std::fopen(path.toLocal8Bit().constData(), "w");
    if (!out) {
        ShowError(QStringLiteral("%1 に書き込めません: %2")
                      .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    recorded_->WriteVcd(out, clockMHz_, view_->End());
    const bool failed = std::ferror(out) != 0;
    if (std::fclose(out) != 0 || failed) {
        ShowError(QStringLiteral("%1 への書き込みに失敗しました").arg(path));
        return false;
    }
    status_->setText(status_->text() + QStringLiteral("\n%1 に保存しました").arg(path));
    return true;
}

void CWndLogicAnalyser::OnExport() {
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("VCD保存"), QString(),
        QStringLiteral("Value Change Dump (*.vcd);;ALL Files(*.*) (*)"));
    if (!path.isEmpty()) ExportVcd(path);
}

void CWndLogicAnalyser::ShowError(const QString& text) {
    status_->setText(text);
}
