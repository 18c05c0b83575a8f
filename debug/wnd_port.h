#pragma once

#include "app/debug_windows.h"

#include <QFont>
#include <QSize>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

// One port's row of the port window.
struct PortRow {
    bool inUse = false;
    uint8_t direction = 0; // bit = 1: output pin
    uint8_t data = 0;
};

// The two text lines of a port's row: the pins' directions ("O" output, "I" input) over the
// data byte and its bits. `name` is the port's name, "1" to "9" or "A" to "Z".
QStringList PortRowLines(QChar name, const PortRow& row);

// The port window "入出力ポート": two lines per port in use, fed by the port notifications and
// the switches while it is visible. Showing it does not read the ports again.
class CWndPort : public QWidget, public PortWindow {
    Q_OBJECT

  public:
    // Ports 1 to 9 and A to Z: row r belongs to port number r + 1.
    static constexpr int kRowCount = 35;
    // Ends a row list.
    static constexpr int kListEnd = 255;

    // `ports`: the port numbers (1 to 35) that get a row, up to kListEnd if it is there;
    // numbers out of range are skipped.
    CWndPort(QWidget* owner, const std::vector<int>& ports);

    QWidget* Window() override { return this; }
    void SetRow(int portIndex, uint8_t direction, uint8_t data) override;
    void SetRowData(int portIndex, uint8_t data) override;

    const QFont& TextFont() const { return font_; }
    int RowsInUse() const { return rowsInUse_; }
    const PortRow& Row(int index) const { return rows_.at(size_t(index)); }
    // The lines painted, two per row in use, in row order.
    QStringList Lines() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void SetRowList(const std::vector<int>& ports);
    bool InUse(int index) const {
        return index >= 0 && index < kRowCount && rows_[size_t(index)].inUse;
    }

    std::array<PortRow, kRowCount> rows_{};
    int rowsInUse_ = 0;
    QFont font_;
};
