#pragma once

#include "app/debug_windows.h"

#include <QFont>
#include <QSize>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <optional>

// The registers as the register window shows them: a copy taken between run slices.
struct RegisterSnapshot {
    uint32_t er[8] = {};
    uint8_t ccr = 0;
    uint32_t pc = 0;
};

// The six text lines of the register window: ER0 to ER7 in pairs, the CCR flag letters, then
// the flags ("*" set, "." clear, each under its letter) with the PC.
QStringList RegisterLines(const RegisterSnapshot& snapshot);

// The register window "レジスタ": a tool window of 25 x 6 character cells showing the last
// snapshot of ER0 to ER7, CCR and PC. It never reads the core while painting, so a running MPU
// leaves it unchanged until the next snapshot.
class CWndRegister : public QWidget, public RegisterWindow {
    Q_OBJECT

  public:
    static constexpr int kColumns = 25;
    static constexpr int kRows = 6;

    explicit CWndRegister(QWidget* owner);

    QWidget* Window() override { return this; }
    // Gives the window its snapshot, all registers 0.
    void AttachSnapshot();
    void LoadSnapshot(const H83048F& cpu) override;

    bool HasSnapshot() const { return snapshot_.has_value(); }
    // The lines painted, empty while there is no snapshot.
    QStringList Lines() const;
    QSize Cell() const { return cell_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QFont font_;
    QSize cell_;
    std::optional<RegisterSnapshot> snapshot_;
};
