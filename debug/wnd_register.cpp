/*
 * Shows the CPU registers as six fixed-width lines: ER0 to ER7 in pairs, the letters of the CCR
 * flags, then the CCR bits beside the PC. The values come from an optional snapshot:
 * AttachSnapshot makes a zeroed one, and only after that does LoadSnapshot copy ER, CCR and PC
 * from the core into it. Until then the window paints a framed cross.
 */
#include "debug/wnd_register.h"

#include "core/h83048f.h"
#include "debug/debug_text.h"

#include <QPainter>

namespace {

// Eight uppercase digits with zero padding; 0x1F gives "0000001F".
QString Hex8(uint32_t value) {
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QStringList RegisterLines(const RegisterSnapshot& s) {
    QStringList lines;
    for (int pair = 0; pair < 4; ++pair)
        lines << QStringLiteral("ER%1 %2 ER%3 %4")
                     .arg(2 * pair)
                     .arg(Hex8(s.er[2 * pair]))
                     .arg(2 * pair + 1)
                     .arg(Hex8(s.er[2 * pair + 1]));
    lines << QStringLiteral("    IUHUNZVC");
    QString flags;
    for (int bit = 7; bit >= 0; --bit)
        flags += (s.ccr >> bit & 1) ? QLatin1Char('*') : QLatin1Char('.');
    lines << QStringLiteral("CCR %1 PC  %2").arg(flags, Hex8(s.pc));
    return lines;
}

CWndRegister::CWndRegister(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      font_(CreateDebugFont()), cell_(CharacterCell(font_)) {
    setWindowTitle(QStringLiteral("レジスタ"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(kColumns * cell_.width(), kRows * cell_.height());
}

void CWndRegister::AttachSnapshot() {
    // Each call starts again from zeroed registers.
    snapshot_ = RegisterSnapshot{};
    update();
}

void CWndRegister::LoadSnapshot(const H83048F& cpu) {
    // Does nothing until a snapshot is attached.
    if (!snapshot_) return;
    for (int i = 0; i < 8; ++i)
        snapshot_->er[i] = cpu.ER[i];
    snapshot_->ccr = cpu.CCR;
    snapshot_->pc = cpu.PC;
    update();
}

QStringList CWndRegister::Lines() const {
    return snapshot_ ? RegisterLines(*snapshot_) : QStringList();
}

void CWndRegister::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    if (!snapshot_) {
        // No registers to show: a framed cross.
        painter.setPen(Qt::black);
        const QRect r = rect().adjusted(0, 0, -1, -1);
        painter.drawRect(r);
        painter.drawLine(r.topLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomLeft());
        return;
    }
    painter.setFont(font_);
    const QStringList lines = RegisterLines(*snapshot_);
    for (int i = 0; i < lines.size(); ++i)
        DrawCellText(painter, i * cell_.height(), lines[i], cell_.width());
}

void CWndRegister::closeEvent(QCloseEvent* event) {
    HideInsteadOfClosing(this, event);
}
