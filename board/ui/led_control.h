#pragma once

#include "board/ui/board_control.h"

#include <array>

struct LedUpdate;

// One of the two LEDs (control numbers 106 and 107), lit by the emulated program's port-5
// writes.
class CLEDControl : public CBoardControl {
    Q_OBJECT

  public:
    static constexpr int kFirstControlId = 106;
    static constexpr int kSize = 34;

    CLEDControl(QWidget* parent, int controlId, QPoint position);

    bool Lit() const { return lit_; }
    void SetLit(bool lit);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool lit_ = false;
    QPixmap litPicture_;
    QPixmap unlitPicture_;
};

// Applies what a port-5 write does to the LEDs: only LEDs whose output bit changed follow it.
// Missing LEDs (null) are skipped.
void ApplyLedUpdate(const LedUpdate& update, const std::array<CLEDControl*, 2>& leds);
