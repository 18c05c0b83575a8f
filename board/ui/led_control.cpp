#include "board/ui/led_control.h"

#include "board/board_wiring.h"
#include "resources/corvane_resources.h"

#include <QPainter>

CLEDControl::CLEDControl(QWidget* parent, int controlId, QPoint position)
    : CBoardControl(parent, controlId, position, QSize(kSize, kSize)) {
    litPicture_ = LoadBoardPicture(corvane_resources::kLedLit);
    unlitPicture_ = LoadBoardPicture(corvane_resources::kLedUnlit);
}

void CLEDControl::SetLit(bool lit) {
    lit_ = lit;
    update();
}

void CLEDControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, lit_ ? litPicture_ : unlitPicture_);
}

void ApplyLedUpdate(const LedUpdate& update, const std::array<CLEDControl*, 2>& leds) {
    for (int led = 0; led < int(leds.size()); ++led)
        if (update.Updates(led) && leds[led]) leds[led]->SetLit(update.Lit(led));
}
