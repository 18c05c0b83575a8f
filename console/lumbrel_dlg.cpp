#include "console/lumbrel_dlg.h"

#include "common/com_ports.h"
#include "common/dialog_layout.h"
#include "common/hex_digit.h"
#include "common/profile_ini.h"
#include "console/about_dlg.h"
#include "console/board_commands.h"
#include "console/data_exchange.h"
#include "console/lcd_text.h"
#include "console/lumbrel_icon.h"
#include "console/lumbrel_names.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// The pause between the commands of the connect sequence, for the board to act on each.
constexpr auto kConnectPause = std::chrono::milliseconds(100);

// Template size in dialog units.
constexpr int kWidth = 215;
constexpr int kHeight = 292;

enum class Kind { Button, CheckBox, Edit, Static };

struct ControlSpec {
    int id;
    Kind kind;
    const char* text;
    int x, y, width, height;
};

// The controls that act, in tab order.
constexpr ControlSpec kControls[] = {
    {CLumbrelDlg::IdConnect, Kind::Button, "接続", 74, 7, 50, 15},
    {CLumbrelDlg::IdClearDisplay, Kind::Button, "Clear Display", 11, 36, 50, 14},
    {CLumbrelDlg::IdCursorHome, Kind::Button, "Cursor At Home", 67, 36, 57, 14},
    {CLumbrelDlg::IdEntryIncrement, Kind::CheckBox, "I/D", 11, 66, 26, 10},
    {CLumbrelDlg::IdEntryShift, Kind::CheckBox, "S", 39, 65, 20, 10},
    {CLumbrelDlg::IdDisplayOn, Kind::CheckBox, "D", 11, 90, 21, 10},
    {CLumbrelDlg::IdCursorOn, Kind::CheckBox, "C", 39, 90, 21, 10},
    {CLumbrelDlg::IdBlinkOn, Kind::CheckBox, "B", 67, 90, 21, 10},
    {CLumbrelDlg::IdEightBit, Kind::CheckBox, "DL", 11, 114, 24, 10},
    {CLumbrelDlg::IdTwoLines, Kind::CheckBox, "N", 39, 114, 21, 10},
    {CLumbrelDlg::IdLargeFont, Kind::CheckBox, "F", 67, 114, 20, 10},
    {CLumbrelDlg::IdScrollLeft, Kind::Button, "左スクロール", 91, 65, 39, 14},
    {CLumbrelDlg::IdScrollRight, Kind::Button, "右スクロール", 131, 65, 39, 14},
    {CLumbrelDlg::IdCursorLeft, Kind::Button, "カーソル左", 91, 80, 39, 14},
    {CLumbrelDlg::IdCursorRight, Kind::Button, "カーソル右", 131, 80, 39, 14},
    {CLumbrelDlg::IdX, Kind::Edit, "", 92, 114, 19, 12},
    {CLumbrelDlg::IdY, Kind::Edit, "", 113, 114, 19, 12},
    {CLumbrelDlg::IdSetCursor, Kind::Button, "設定", 134, 107, 30, 18},
    {CLumbrelDlg::IdText, Kind::Edit, "", 10, 134, 73, 13},
    {CLumbrelDlg::IdSendText, Kind::Button, "転送", 85, 133, 25, 14},
    {CLumbrelDlg::IdByte, Kind::Edit, "", 133, 134, 14, 13},
    {CLumbrelDlg::IdSendByte, Kind::Button, "転送", 150, 133, 25, 14},
    {CLumbrelDlg::IdLed1, Kind::CheckBox, "LED1", 11, 168, 31, 10},
    {CLumbrelDlg::IdLed2, Kind::CheckBox, "LED2", 45, 168, 31, 10},
    {CLumbrelDlg::IdTactText, Kind::Static, "9999", 113, 169, 15, 8},
    {CLumbrelDlg::IdDipText, Kind::Static, "99999999", 159, 169, 28, 8},
};

struct GroupSpec {
    const char* title;
    int x, y, width, height;
};

constexpr GroupSpec kGroups[] = {
    {"LCD", 5, 25, 186, 127}, {"カーソル位置", 88, 96, 81, 34},           {"LED", 5, 156, 74, 27},
    {"SW", 82, 156, 109, 27}, {"カーソル位置について", 122, 209, 87, 45},
};

struct LabelSpec {
    const char* text;
    int x, y;
};

// Labels and the legend below the groups.
constexpr LabelSpec kLabels[] = {
    {"接続ポート", 6, 9},
    {"Entry Mode Set", 11, 55},
    {"Display On/Off Control", 11, 79},
    {"Founction Set", 11, 103},
    {"Cousor/Display Shift", 91, 55},
    {"X:", 93, 106},
    {"Y:", 114, 106},
    {"0～FF", 113, 136},
    {"タクトSW", 88, 169},
    {"ディップSW", 129, 169},
    {"I/D：", 9, 189},
    {"Read/Write後のアドレス遷移 1=インクリメント, 0=デクリメント", 22, 189},
    {"S：", 9, 200},
    {"Read/Write後のスクロール 1=あり, 0=なし", 22, 200},
    {"D：", 9, 211},
    {"表示On/Off 1=On, 0=Off", 22, 211},
    {"C：", 9, 222},
    {"カーソル表示On/Off 1=On, 0=Off", 22, 222},
    {"B：", 9, 233},
    {"カーソルブリンクOn/Off 1=On, 0=Off", 22, 233},
    {"DL：", 9, 244},
    {"動作モード 1=8bit, 0=4bit", 22, 244},
    {"※変更可ですが、一度8bitに変えたらもう動きません", 22, 255},
    {"N：", 9, 266},
    {"行表示 1=2行, 0=1行 (1行にすると最大80桁になる)", 22, 266},
    {"F：", 9, 277},
    {"フォント 1=5x10dot, 0=5x7dot", 22, 277},
};

// The note inside the group "カーソル位置について".
constexpr const char* kCursorNote = "N=0の場合、X=0～79,Y=0\n"
                                    "N=1の場合、X=0～39,Y=0～1\n"
                                    "N=1の場合にXだけで2行目を\n"
                                    "指定する場合はX=64～103";

QString Id(int id) {
    return QString::number(id);
}

// A row of `count` bits in whichever of "0" and "1" is wider.
QString WidestBits(const QFontMetrics& metrics, int count) {
    const QChar wider =
        metrics.horizontalAdvance(QLatin1Char('1')) > metrics.horizontalAdvance(QLatin1Char('0'))
            ? QLatin1Char('1')
            : QLatin1Char('0');
    return QString(count, wider);
}

QString BitText(unsigned bits, int count) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += (bits >> i & 1) ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

} // namespace

CLumbrelDlg::CLumbrelDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Lumbrel"));
    setFont(DialogFont());
    BuildControls();
    OnInitDialog();
}

CLumbrelDlg::~CLumbrelDlg() {
    // The reader thread must end before the dialog it posts to goes away.
    link_.reset();
}

void CLumbrelDlg::BuildControls() {
    DialogTemplate layout{DialogUnits(font())};

    // Frames first, so that the controls they surround lie above them.
    for (const GroupSpec& g : kGroups)
        layout.Add(new QGroupBox(QString::fromUtf8(g.title), this), g.x, g.y, g.width, g.height);
    for (const LabelSpec& l : kLabels)
        layout.Add(new QLabel(QString::fromUtf8(l.text), this), l.x, l.y, 0, 8);
    auto* note = layout.Add(new QLabel(QString::fromUtf8(kCursorNote), this), 126, 219, 81, 33);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Drop-down combo box with an edit field: the user may pick a port or type a name.
    // Room for the name of a USB serial adapter, the usual way to reach the board.
    portSelector_ = layout.Add(new QComboBox(this), 38, 8, 34, 0, QStringLiteral("ttyUSB0"));
    portSelector_->setObjectName(Id(IdPort));
    portSelector_->setEditable(true);
    portSelector_->setInsertPolicy(QComboBox::NoInsert);
    portSelector_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    for (const ControlSpec& c : kControls) {
        QString text = QString::fromUtf8(c.text);
        QWidget* w = nullptr;
        QString widest;
        switch (c.kind) {
        case Kind::Button: {
            auto* button = new QPushButton(text, this);
            button->setAutoDefault(false);
            w = button;
            break;
        }
        case Kind::CheckBox: w = new QCheckBox(text, this); break;
        case Kind::Edit: w = new QLineEdit(this); break;
        case Kind::Static:
            // The switch readouts: room for every bit, however they are set.
            w = new QLabel(this);
            widest = WidestBits(w->fontMetrics(), int(text.size()));
            break;
        }
        w->setObjectName(Id(c.id));
        layout.Add(w, c.x, c.y, c.width, c.height, widest);
    }
    setFixedSize(layout.Apply(kWidth, kHeight));
    textEdit_ = findChild<QLineEdit*>(Id(IdText));
    tactLabel_ = findChild<QLabel*>(Id(IdTactText));
    dipLabel_ = findChild<QLabel*>(Id(IdDipText));
    xEdit_ = findChild<QLineEdit*>(Id(IdX));
    yEdit_ = findChild<QLineEdit*>(Id(IdY));
    byteEdit_ = findChild<QLineEdit*>(Id(IdByte));

    struct Handler {
        int id;
        void (CLumbrelDlg::*onClick)();
    };
    static constexpr Handler kHandlers[] = {
        {IdConnect, &CLumbrelDlg::OnConnect},
        {IdEntryIncrement, &CLumbrelDlg::OnEntryMode},
        {IdEntryShift, &CLumbrelDlg::OnEntryMode},
        {IdDisplayOn, &CLumbrelDlg::OnDisplayControl},
        {IdCursorOn, &CLumbrelDlg::OnDisplayControl},
        {IdBlinkOn, &CLumbrelDlg::OnDisplayControl},
        {IdEightBit, &CLumbrelDlg::OnFunctionSet},
        {IdTwoLines, &CLumbrelDlg::OnFunctionSet},
        {IdLargeFont, &CLumbrelDlg::OnFunctionSet},
        {IdClearDisplay, &CLumbrelDlg::OnClearDisplay},
        {IdCursorHome, &CLumbrelDlg::OnCursorHome},
        {IdSetCursor, &CLumbrelDlg::OnSetCursor},
        {IdSendText, &CLumbrelDlg::OnSendText},
        {IdSendByte, &CLumbrelDlg::OnSendByte},
        {IdLed1, &CLumbrelDlg::OnLeds},
        {IdLed2, &CLumbrelDlg::OnLeds},
    };
    for (const Handler& h : kHandlers) {
        auto* button = findChild<QAbstractButton*>(Id(h.id));
        connect(button, &QAbstractButton::clicked, this, h.onClick);
    }
    struct ShiftButton {
        int id;
        uint8_t shift;
    };
    static constexpr ShiftButton kShiftButtons[] = {
        {IdScrollLeft, 0x18}, {IdScrollRight, 0x1C}, {IdCursorLeft, 0x10}, {IdCursorRight, 0x14}};
    for (const ShiftButton& s : kShiftButtons) {
        auto* button = findChild<QAbstractButton*>(Id(s.id));
        connect(button, &QAbstractButton::clicked, this, [this, s] { OnShift(s.shift); });
    }
}

void CLumbrelDlg::OnInitDialog() {
    icon_ = LumbrelIcon();
    setWindowIcon(icon_);

    // The selector sorts the names, as a sorted combo box does.
    QStringList ports;
    EnumerateComPorts(ports);
    std::sort(ports.begin(), ports.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    portSelector_->addItems(ports);

    QSettings settings(ProfileIniFormat(), QSettings::UserScope,
                       QString::fromUtf8(kSettingsOrganization),
                       QString::fromUtf8(kSettingsApplication));
    settings.beginGroup(QString::fromLatin1(kSettingsGroup));
    QString port =
        settings.value(QString::fromLatin1(kPortKey), QString::fromLatin1(kPortDefault)).toString();
    if (port != QLatin1String(kPortDefault)) {
        portSelector_->setEditText(port);
    } else if (portSelector_->count() == 0) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Lumbrel.exe"),
                        QString::fromUtf8("ご使用のＰＣで利用可能なシリアルポートが発見できま"
                                          "せんでした"),
                        QMessageBox::Ok, this);
        box.exec();
    } else {
        portSelector_->setCurrentIndex(0);
    }

    for (int id : {IdEntryIncrement, IdDisplayOn, IdCursorOn, IdTwoLines})
        findChild<QCheckBox*>(Id(id))->setChecked(true);
    for (int id : {IdEntryShift, IdBlinkOn, IdEightBit, IdLargeFont})
        findChild<QCheckBox*>(Id(id))->setChecked(false);
    byteText_ = QStringLiteral("00");
    UpdateData(false);
}

bool CLumbrelDlg::UpdateData(bool saveAndValidate) {
    DataExchange dx(this, saveAndValidate);
    dx.Text(textEdit_, textToSend_);
    dx.Text(tactLabel_, tactText_);
    dx.Text(dipLabel_, dipText_);
    if (dx.Int(xEdit_, x_)) dx.MinMaxInt(xEdit_, x_, 0, 129);
    if (dx.Int(yEdit_, y_)) dx.MinMaxInt(yEdit_, y_, 0, 1);
    if (dx.Text(byteEdit_, byteText_)) dx.MaxChars(byteEdit_, byteText_, 2);
    return !dx.Failed();
}

bool CLumbrelDlg::Checked(int id) const {
    return findChild<QCheckBox*>(Id(id))->isChecked();
}

uint8_t CLumbrelDlg::EntryModeInstruction() const {
    return uint8_t(0x04 | (Checked(IdEntryIncrement) ? 0x02 : 0) | (Checked(IdEntryShift) ? 1 : 0));
}

uint8_t CLumbrelDlg::DisplayControlInstruction() const {
    return uint8_t(0x08 | (Checked(IdDisplayOn) ? 0x04 : 0) | (Checked(IdCursorOn) ? 0x02 : 0) |
                   (Checked(IdBlinkOn) ? 0x01 : 0));
}

uint8_t CLumbrelDlg::FunctionSetInstruction() const {
    return uint8_t(0x20 | (Checked(IdEightBit) ? 0x10 : 0) | (Checked(IdTwoLines) ? 0x08 : 0) |
                   (Checked(IdLargeFont) ? 0x04 : 0));
}

void CLumbrelDlg::OnConnect() {
    UpdateData(true);
    link_.reset();
    link_ = std::make_unique<BoardLink>(portSelector_->currentText().toStdString(), this);
    if (!link_->IsConnected()) return;
    // The board follows the dialog's settings after every connect, then reports its switches.
    SendEntryModeSet(link_.get(), EntryModeInstruction());
    std::this_thread::sleep_for(kConnectPause);
    SendDisplayControl(link_.get(), DisplayControlInstruction());
    std::this_thread::sleep_for(kConnectPause);
    SendFunctionSet(link_.get(), FunctionSetInstruction());
    std::this_thread::sleep_for(kConnectPause);
    SendSwitchRequest(link_.get());
    std::this_thread::sleep_for(kConnectPause);
}

void CLumbrelDlg::OnEntryMode() {
    UpdateData(true);
    SendEntryModeSet(link_.get(), EntryModeInstruction());
}

void CLumbrelDlg::OnDisplayControl() {
    UpdateData(true);
    SendDisplayControl(link_.get(), DisplayControlInstruction());
}

void CLumbrelDlg::OnFunctionSet() {
    UpdateData(true);
    SendFunctionSet(link_.get(), FunctionSetInstruction());
}

void CLumbrelDlg::OnClearDisplay() {
    SendClearDisplay(link_.get());
}

void CLumbrelDlg::OnCursorHome() {
    SendReturnHome(link_.get());
}

void CLumbrelDlg::OnShift(uint8_t shift) {
    SendShift(link_.get(), shift);
}

void CLumbrelDlg::OnSetCursor() {
    UpdateData(true);
    SendCursorPosition(link_.get(), x_, y_);
}

void CLumbrelDlg::OnSendText() {
    UpdateData(true);
    QByteArray bytes = EncodeForBoard(textToSend_);
    SendText(link_.get(), reinterpret_cast<const uint8_t*>(bytes.constData()),
             size_t(bytes.size()));
}

void CLumbrelDlg::OnSendByte() {
    UpdateData(true);
    // At most two hexadecimal digits, up to the first other character; no digit sends 00.
    uint8_t byte = 0;
    for (QChar c : byteText_.left(2)) {
        int digit = HexDigitValue(c.unicode());
        if (digit < 0) break;
        byte = uint8_t(byte * 16 + digit);
    }
    SendText(link_.get(), &byte, 1);
}

void CLumbrelDlg::OnLeds() {
    UpdateData(true);
    SendLeds(link_.get(), uint8_t((Checked(IdLed1) ? 1 : 0) | (Checked(IdLed2) ? 2 : 0)));
}

void CLumbrelDlg::OnSwitchState(uint16_t param) {
    UpdateData(true);
    tactText_ = BitText(param >> 8, 4);
    dipText_ = BitText(param, 8);
    UpdateData(false);
}

void CLumbrelDlg::PostSwitchState(uint16_t param) {
    QCoreApplication::postEvent(this, new SwitchStateEvent(param));
}

bool CLumbrelDlg::event(QEvent* e) {
    if (e->type() == SwitchStateEvent::kType) {
        OnSwitchState(static_cast<SwitchStateEvent*>(e)->Param());
        return true;
    }
    return QDialog::event(e);
}

void CLumbrelDlg::OnSysCommand(int command) {
    if ((command & 0xFFF0) == kAboutCommand) {
        CAboutDlg about(this);
        about.exec();
    }
}

void CLumbrelDlg::contextMenuEvent(QContextMenuEvent* e) {
    // The window manager owns the title bar's menu; the about item lives here instead.
    QMenu menu(this);
    menu.addAction(QString::fromUtf8("バージョン情報 Lumbrel(&A)..."), this,
                   [this] { OnSysCommand(kAboutCommand); });
    menu.exec(e->globalPos());
}

void CLumbrelDlg::keyPressEvent(QKeyEvent* e) {
    if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // Enter on a button presses it; anywhere else it is OK.
            if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
                button->click();
            else
                accept();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

void CLumbrelDlg::done(int result) {
    link_.reset();
    QDialog::done(result);
}
