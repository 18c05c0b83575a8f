#include "app/child_view.h"

#include "board/board_wiring.h"
#include "board/ui/dipsw_control.h"
#include "board/ui/led_control.h"
#include "board/ui/wnd_sc1602.h"
#include "core/h83048f.h"
#include "peripherals/ports.h"
#include "resources/corvane_resources.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

struct ElementPlace {
    int controlId;
    QPoint position;
};

// Where the devices sit on the board picture.
constexpr QPoint kLcdPosition{126, 145};
constexpr ElementPlace kTactPlaces[4] = {
    {101, {32, 226}}, // black, key Z
    {102, {32, 172}}, // cyan, key A
    {103, {87, 226}}, // yellow, key X
    {104, {87, 172}}, // red, key S
};
constexpr QPoint kDipPosition{466, 46};
constexpr ElementPlace kLedPlaces[2] = {{106, {501, 11}}, {107, {541, 11}}};

// What context help says about each element of the board.
QString ElementHelp(int controlId) {
    switch (controlId) {
    case 101: return QStringLiteral("タクトスイッチ1 (Z キー)  P4.4");
    case 102: return QStringLiteral("タクトスイッチ2 (A キー)  P4.5");
    case 103: return QStringLiteral("タクトスイッチ3 (X キー)  P4.6");
    case 104: return QStringLiteral("タクトスイッチ4 (S キー)  P4.7");
    case 105: return QStringLiteral("DIPスイッチ  P2.0～P2.7");
    case 106: return QStringLiteral("LED1  P5.0");
    case 107: return QStringLiteral("LED2  P5.1");
    case 108: return QStringLiteral("キャラクタLCD (SC1602)  P3");
    default: return QStringLiteral("H8/3048F マザーボード");
    }
}

} // namespace

CChildView::CChildView(QWidget* parent, H83048F& cpu)
    : QWidget(parent), cpu_(cpu), board_(LoadBoardPicture(corvane_resources::kBoard)),
      lcd_(new CWndSC1602(this, kLcdPosition)),
      tact_{new CTactSWControl(this, kTactPlaces[0].controlId, kTactPlaces[0].position),
            new CTactSWControl(this, kTactPlaces[1].controlId, kTactPlaces[1].position),
            new CTactSWControl(this, kTactPlaces[2].controlId, kTactPlaces[2].position),
            new CTactSWControl(this, kTactPlaces[3].controlId, kTactPlaces[3].position)},
      dip_(new CDipSWControl(this, kDipPosition)),
      leds_{new CLEDControl(this, kLedPlaces[0].controlId, kLedPlaces[0].position),
            new CLEDControl(this, kLedPlaces[1].controlId, kLedPlaces[1].position)},
      keys_(tact_) {
    setFixedSize(kBoardWidth, kBoardHeight);
    // The picture covers the whole view: never erase the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setWhatsThis(ElementHelp(kBoardControlId));
    lcd_->setWhatsThis(ElementHelp(CWndSC1602::kControlId));
    // The module powers up with the MPU, in the behaviour that the MPU's last reset latched.
    lcd_->ResetLcd(cpu.ChipExact);
    for (CTactSWControl* tact : tact_)
        Connect(tact);
    Connect(dip_);
    for (CLEDControl* led : leds_)
        led->setWhatsThis(ElementHelp(led->ControlId()));
}

void CChildView::Connect(CBoardControl* control) {
    control->setWhatsThis(ElementHelp(control->ControlId()));
    connect(
        control, &CBoardControl::Notify, this,
        [this](int controlId, int code, CBoardControl*) { OnControlNotify(controlId, code); },
        Qt::DirectConnection);
}

void CChildView::OnControlNotify(int controlId, int code) {
    if (controlId >= kTactSwitch1 && controlId < kTactSwitch1 + kTactSwitchCount) {
        if (code != kNotifyPressed && code != kNotifyReleased) return;
        const uint8_t p4dr = ApplyTactSwitch(cpu_, controlId, code == kNotifyPressed);
        emit PortInputChanged(kPort4, p4dr);
    } else if (controlId == kDipSwitch && code == kNotifyPressed) {
        const uint8_t p2dr = ApplyDipSwitch(cpu_, dip_->State());
        emit PortInputChanged(kPort2, p2dr);
    }
}

int CChildView::HelpContextAt(QPoint position) const {
    for (const QWidget* child = childAt(position); child; child = child->parentWidget()) {
        if (child->parentWidget() != this) continue;
        bool ok = false;
        const int controlId = child->objectName().toInt(&ok);
        if (ok && controlId >= kTactSwitch1 && controlId <= CWndSC1602::kControlId)
            return kHelpContextBase + controlId;
        break;
    }
    return kHelpContextBase + kBoardControlId;
}

void CChildView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, board_);
}

void CChildView::keyPressEvent(QKeyEvent* event) {
    if (!keys_.KeyPress(*event)) QWidget::keyPressEvent(event);
}

void CChildView::keyReleaseEvent(QKeyEvent* event) {
    if (!keys_.KeyRelease(*event)) QWidget::keyReleaseEvent(event);
}
