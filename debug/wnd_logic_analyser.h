#pragma once

#include "app/debug_windows.h"

#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

class EdgeRecording;
class LogicWaveView;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QTimer;

// "ロジックアナライザ": records the chosen pins (names like P91, whole ports like P5, or "all")
// while the MPU runs, and shows them as waveforms with zoom and pan, two time cursors with their
// difference and its frequency, the bytes of the frames on a serial pin, and exports the
// recording as a Value Change Dump. It keeps the newest edges up to a limit and says when older
// ones were dropped. While it does not record, the machine has no sink and pays nothing.
class CWndLogicAnalyser : public QWidget, public LogicAnalyserWindow {
    Q_OBJECT

  public:
    static constexpr int kDefaultEdgeLimit = 1'000'000;

    CWndLogicAnalyser(QWidget* owner, H83048F& cpu);
    ~CWndLogicAnalyser() override;

    QWidget* Window() override { return this; }
    void Refresh() override { TakeNew(); }

    // The pins the next recording takes, as the pin box reads them; false, with the reason
    // shown, for a list that names no pin.
    bool ChoosePins(const QString& list);
    void SetEdgeLimit(int limit);
    // Starts a new recording of the chosen pins; false, with the reason shown, when the pins
    // cannot be recorded.
    bool Record();
    void Stop();
    bool Recording() const { return recording_; }
    // The last recording, null before the first.
    const EdgeRecording* Recorded() const { return recorded_.get(); }
    double RecordedClockMHz() const { return clockMHz_; }
    // Takes what the machine has done up to now into the view (a timer does it while recording).
    void TakeNew();

    LogicWaveView* View() const { return view_; }
    void ZoomIn();
    void ZoomOut();
    void ZoomToFit();
    // The cursors at states; the text tells their times, the difference and its frequency.
    void SetCursors(uint64_t a, uint64_t b);
    QString CursorText() const;
    // The bytes decoded on a serial pin, in hexadecimal separated by spaces.
    QString DecodedText(int pin) const;
    // What the status line says: what is recorded, and the edges dropped to stay in the limit.
    QString StatusText() const;
    bool ExportVcd(const QString& path);

  private:
    void WhileLocked(const std::function<void()>& read) const;
    void UpdateStatus();
    void UpdateScrollBar();
    void ShowError(const QString& text);
    void OnExport();

    H83048F& cpu_;
    std::vector<int> pins_;
    std::unique_ptr<EdgeRecording> recorded_;
    bool recording_ = false;
    bool following_ = true; // while recording, the view keeps the newest states in sight
    double clockMHz_ = 16.0;
    int recordedLimit_ = 0; // the limit of the last recording
    QLineEdit* pinBox_;
    QSpinBox* limitBox_;
    QPushButton* record_;
    QPushButton* stop_;
    QPushButton* export_;
    LogicWaveView* view_;
    QScrollBar* pan_;
    QLabel* cursorText_;
    QLabel* status_;
    QTimer* timer_;
};
