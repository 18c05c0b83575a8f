#pragma once

#include "app/debug_windows.h"
#include "peripherals/serial_bridge.h"

#include <QWidget>
#include <mutex>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTextEdit;
class QTimer;

// "シリアルモニタ SCI0" / "シリアルモニタ SCI1": the channel's bytes, those the firmware sends
// in blue and those it receives in green, as text or hexadecimal, optionally with the emulated
// time in milliseconds at the start of each line; clear, save, and an input line that sends
// text with a line ending or hexadecimal bytes to the firmware's receiver.
class CWndSerialMonitor : public QWidget, public SerialMonitorWindow, public SerialListener {
    Q_OBJECT

  public:
    CWndSerialMonitor(QWidget* owner, H83048F& cpu, int channel);
    ~CWndSerialMonitor() override;

    QWidget* Window() override { return this; }
    void SerialByte(int channel, bool received, uint8_t byte, uint64_t state) override;

    // Takes the bytes that came since the last call into the view (a timer does it too).
    void TakeNewBytes();
    // The view's text as shown.
    QString Text() const;
    bool SaveTo(const QString& path) const;
    // Sends the input line as it is set up; false (with the reason shown) for bad hex.
    bool SendInput();

    static const QColor kSentColour, kReceivedColour;

  private:
    struct Entry {
        bool received;
        uint8_t byte;
        uint64_t state;
    };
    void Render();
    void Append(const Entry& e);
    void OnSave();

    H83048F& cpu_;
    int channel_;
    std::mutex lock_;
    std::vector<Entry> incoming_; // from the listener, under lock_
    std::vector<Entry> entries_;  // shown
    bool atLineStart_ = true;
    int lastDirection_ = -1;
    QTextEdit* view_;
    QComboBox* format_;
    QCheckBox* timestamps_;
    QLineEdit* input_;
    QComboBox* ending_;
    QCheckBox* hexInput_;
    QLabel* status_;
    QTimer* timer_;
};
