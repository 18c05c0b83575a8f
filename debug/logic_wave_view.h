#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

class EdgeRecording;

// The logic analyser's waveforms: one row per recorded pin, named at the left, high and low over
// emulated time, with a row of the decoded bytes under each serial pin, and two time cursors.
// The view shows the states from `First()` on at `StatesPerPixel()`; a left click puts cursor A
// where it is, a right click cursor B, the wheel zooms about the pointer.
class LogicWaveView : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kNameWidth = 48;
    static constexpr int kRowHeight = 22;
    static constexpr int kDecodedRowHeight = 18;
    static const QColor kWaveColour, kCursorColours[2];

    explicit LogicWaveView(QWidget* parent);

    // What to show: the recording (null for none), the states it covers, and a lock to hold
    // while reading it (the machine may be adding to it from another thread).
    void SetRecording(const EdgeRecording* recording, uint64_t begin, uint64_t end,
                      std::function<void(const std::function<void()>&)> whileLocked);
    void SetRange(uint64_t begin, uint64_t end);
    uint64_t Begin() const { return begin_; }
    uint64_t End() const { return end_; }

    void SetView(double first, double statesPerPixel);
    double First() const { return first_; }
    double StatesPerPixel() const { return statesPerPixel_; }
    // The width that shows waveforms.
    int WaveWidth() const { return std::max(1, width() - kNameWidth); }
    // The x of a state, and the state at an x.
    double X(uint64_t state) const;
    uint64_t StateAt(int x) const;
    // The top of a pin's row, null for a pin not recorded.
    std::optional<int> RowTop(int pin) const;

    std::optional<uint64_t> Cursor(int which) const { return cursors_[which]; }
    void SetCursor(int which, std::optional<uint64_t> state);

  signals:
    void CursorsChanged();
    void ViewChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent*) override {}
    void wheelEvent(QWheelEvent* event) override;

  private:
    void UpdateHeight();
    void PaintRecording(class QPainter& painter);

    const EdgeRecording* recording_ = nullptr;
    std::function<void(const std::function<void()>&)> whileLocked_;
    uint64_t begin_ = 0, end_ = 0;
    double first_ = 0;
    double statesPerPixel_ = 1;
    std::optional<uint64_t> cursors_[2];
};
