#pragma once

#include <QDialog>
#include <array>

class QLineEdit;

// The dialog "A/D変換値設定": the voltages on the analog inputs AN0 to AN7, each 0 to 5 V
// against the fixed 5 V reference. The voltages are taken back only when every box passes.
class CDlgAD : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kChannels = 8;
    static constexpr int kFirstEditId = 1003;
    static constexpr double kMinimumVoltage = 0.0;
    static constexpr double kMaximumVoltage = 5.0;

    explicit CDlgAD(QWidget* parent);

    // CH0 to CH7 in volts; the boxes show them when the dialog opens.
    std::array<double, kChannels>& Voltages() { return voltages_; }
    QLineEdit* VoltageEdit(int channel) const { return edits_[size_t(channel)]; }

    // OK: checks the boxes in channel order and stops at the first that fails.
    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    std::array<double, kChannels> voltages_{};
    std::array<QLineEdit*, kChannels> edits_{};
    bool filled_ = false;
};
