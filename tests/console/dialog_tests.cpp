// The console dialog driven offscreen: a pseudo-terminal peer reads what each control sends.
#include "common/dialog_layout.h"
#include "common/profile_ini.h"
#include "console/data_exchange.h"
#include "console/lumbrel_dlg.h"
#include "console/lumbrel_names.h"
#include "tests/console/pty_peer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Stx(const std::string& body) {
    return "\x02" + body + "\x03";
}

// Answers every modal dialog or message box that opens, recording its title and text.
class ModalWatcher {
  public:
    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };

    ModalWatcher() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w == ignored_) return;
            Seen seen{w->windowTitle(), QString(), QMessageBox::NoIcon};
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                seen.text = box->text();
                seen.icon = box->icon();
            }
            seen_.push_back(seen);
            if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->done(0);
        });
        timer_.start();
    }
    // A dialog under test that runs modally itself is not answered.
    void Ignore(QWidget* w) { ignored_ = w; }
    std::vector<Seen> Take() { return std::exchange(seen_, {}); }

  private:
    QTimer timer_;
    QWidget* ignored_ = nullptr;
    std::vector<Seen> seen_;
};

// Stores (or removes) the "PORT" setting in the test's own settings directory.
void StorePort(const QString& port) {
    QSettings settings(ProfileIniFormat(), QSettings::UserScope,
                       QString::fromUtf8(kSettingsOrganization),
                       QString::fromUtf8(kSettingsApplication));
    settings.beginGroup(QString::fromLatin1(kSettingsGroup));
    if (port.isEmpty())
        settings.remove(QString::fromLatin1(kPortKey));
    else
        settings.setValue(QString::fromLatin1(kPortKey), port);
}

template <typename T> T* Control(CLumbrelDlg& d, int id) {
    T* w = d.findChild<T*>(QString::number(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

void Click(CLumbrelDlg& d, int id) {
    Control<QAbstractButton>(d, id)->click();
}

bool WaitUntil(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

class DialogTest : public testing::Test {
  protected:
    void SetUp() override { StorePort(QString()); }

    // A dialog connected to the peer, with the connect sequence already read off the line.
    std::unique_ptr<CLumbrelDlg> Connected() {
        auto d = std::make_unique<CLumbrelDlg>();
        Control<QComboBox>(*d, CLumbrelDlg::IdPort)
            ->setEditText(QString::fromStdString(peer.Path()));
        Click(*d, CLumbrelDlg::IdConnect);
        EXPECT_TRUE(d->Link() && d->Link()->IsConnected());
        std::string sequence = Stx("H0036") + Stx("H004E") + Stx("H00628") + Stx("H023");
        EXPECT_EQ(peer.Read(sequence.size()), sequence);
        return d;
    }

    ModalWatcher watcher;
    PtyPeer peer;
};

TEST_F(DialogTest, LayoutTextsAndInitialState) {
    CLumbrelDlg d;
    watcher.Take();
    EXPECT_EQ(d.windowTitle(), "Lumbrel");
    EXPECT_EQ(Control<QPushButton>(d, CLumbrelDlg::IdConnect)->text(), QString::fromUtf8("接続"));
    EXPECT_EQ(Control<QPushButton>(d, CLumbrelDlg::IdScrollLeft)->text(),
              QString::fromUtf8("左スクロール"));
    EXPECT_EQ(Control<QCheckBox>(d, CLumbrelDlg::IdEntryIncrement)->text(), "I/D");
    // I/D, D, C and N set; S, B, DL and F clear; LEDs off.
    const std::pair<int, bool> checks[] = {
        {CLumbrelDlg::IdEntryIncrement, true}, {CLumbrelDlg::IdEntryShift, false},
        {CLumbrelDlg::IdDisplayOn, true},      {CLumbrelDlg::IdCursorOn, true},
        {CLumbrelDlg::IdBlinkOn, false},       {CLumbrelDlg::IdEightBit, false},
        {CLumbrelDlg::IdTwoLines, true},       {CLumbrelDlg::IdLargeFont, false},
        {CLumbrelDlg::IdLed1, false},          {CLumbrelDlg::IdLed2, false}};
    for (auto [id, checked] : checks)
        EXPECT_EQ(Control<QCheckBox>(d, id)->isChecked(), checked) << id;
    EXPECT_EQ(Control<QLineEdit>(d, CLumbrelDlg::IdByte)->text(), "00");
    EXPECT_EQ(Control<QLineEdit>(d, CLumbrelDlg::IdX)->text(), "0");
    EXPECT_EQ(Control<QLineEdit>(d, CLumbrelDlg::IdY)->text(), "0");
    EXPECT_EQ(Control<QLabel>(d, CLumbrelDlg::IdTactText)->text(), "");
    EXPECT_EQ(Control<QLabel>(d, CLumbrelDlg::IdDipText)->text(), "");
    // Labels and legend, word for word.
    QStringList labels;
    for (QLabel* l : d.findChildren<QLabel*>())
        labels << l->text();
    for (const char* text : {"接続ポート", "Founction Set", "Cousor/Display Shift", "0～FF",
                             "※変更可ですが、一度8bitに変えたらもう動きません"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    // Dialog units of the dialog's font: the connect button sits right of the port selector,
    // 50 units wide; the dialog is 292 units high and at least 215 wide (wider where the
    // font's texts need it).
    const DialogUnits du(d.font());
    auto* connectButton = Control<QPushButton>(d, CLumbrelDlg::IdConnect);
    auto* selector = Control<QComboBox>(d, CLumbrelDlg::IdPort);
    EXPECT_GT(connectButton->x(), selector->x() + selector->width() - 2);
    EXPECT_EQ(connectButton->width(), du.X(50));
    EXPECT_EQ(d.height(), du.Y(292));
    EXPECT_GE(d.width(), du.X(215));
}

TEST_F(DialogTest, StoredPortIsShownAndNoMessageAppears) {
    StorePort("COM7");
    CLumbrelDlg d;
    EXPECT_TRUE(watcher.Take().empty());
    EXPECT_EQ(Control<QComboBox>(d, CLumbrelDlg::IdPort)->currentText(), "COM7");
    // COM7 does not exist here: connecting opens nothing and says nothing.
    Click(d, CLumbrelDlg::IdConnect);
    ASSERT_NE(d.Link(), nullptr);
    EXPECT_FALSE(d.Link()->IsConnected());
    Click(d, CLumbrelDlg::IdClearDisplay);
    EXPECT_TRUE(watcher.Take().empty());
}

// A stored port that does not read as text (here a corrupt serialized object, which Qt's own
// INI reader would try to deserialize) counts as no stored port.
class WithoutStoredPort : public DialogTest, public testing::WithParamInterface<const char*> {};

TEST_P(WithoutStoredPort, TheFirstPortIsChosenOrTheUserIsTold) {
    if (*GetParam()) {
        const QString path = QSettings(ProfileIniFormat(), QSettings::UserScope,
                                       QString::fromUtf8(kSettingsOrganization),
                                       QString::fromUtf8(kSettingsApplication))
                                 .fileName();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(GetParam());
    }
    CLumbrelDlg d;
    std::vector<ModalWatcher::Seen> seen = watcher.Take();
    if (QSerialPortInfo::availablePorts().isEmpty()) {
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].title, "Lumbrel.exe");
        EXPECT_EQ(
            seen[0].text,
            QString::fromUtf8("ご使用のＰＣで利用可能なシリアルポートが発見できませんでした"));
        EXPECT_EQ(seen[0].icon, QMessageBox::Critical);
    } else {
        EXPECT_TRUE(seen.empty());
        auto* selector = Control<QComboBox>(d, CLumbrelDlg::IdPort);
        EXPECT_EQ(selector->currentIndex(), 0);
        // Sorted.
        for (int i = 1; i < selector->count(); ++i)
            EXPECT_LE(QString::compare(selector->itemText(i - 1), selector->itemText(i),
                                       Qt::CaseInsensitive),
                      0);
    }
}

INSTANTIATE_TEST_SUITE_P(Store, WithoutStoredPort,
                         testing::Values("",
                                         "[APP]\nPORT=@Variant(\\0\\0\\0\\I1x2\\0\\0\\0\\x1)\n"));

TEST_F(DialogTest, ConnectSendsTheBoardTheDialogsSettings) {
    auto d = Connected();
    EXPECT_TRUE(watcher.Take().empty());
}

// One user action and the frame it sends.
struct Action {
    const char* name;
    std::function<void(CLumbrelDlg&)> act;
    std::string frame;
};

TEST_F(DialogTest, EveryControlSendsItsCommand) {
    auto text = [](int id, const char* value) {
        return [id, value](CLumbrelDlg& d) {
            Control<QLineEdit>(d, id)->setText(QString::fromUtf8(value));
        };
    };
    auto click = [](int id) { return [id](CLumbrelDlg& d) { Click(d, id); }; };
    auto both = [](auto first, auto second) {
        return [first, second](CLumbrelDlg& d) {
            first(d);
            second(d);
        };
    };
    using D = CLumbrelDlg;
    const Action actions[] = {
        {"clear", click(D::IdClearDisplay), Stx("H001")},
        {"home", click(D::IdCursorHome), Stx("H002")},
        {"shift on", click(D::IdEntryShift), Stx("H0037")},
        {"increment off", click(D::IdEntryIncrement), Stx("H0035")},
        {"shift off", click(D::IdEntryShift), Stx("H0034")},
        {"blink on", click(D::IdBlinkOn), Stx("H004F")},
        {"display off", click(D::IdDisplayOn), Stx("H004B")},
        {"cursor off", click(D::IdCursorOn), Stx("H0049")},
        {"blink off", click(D::IdBlinkOn), Stx("H0048")},
        {"8-bit", click(D::IdEightBit), Stx("H00638")},
        {"5x10", click(D::IdLargeFont), Stx("H0063C")},
        {"1 line", click(D::IdTwoLines), Stx("H00634")},
        {"scroll left", click(D::IdScrollLeft), Stx("H00518")},
        {"scroll right", click(D::IdScrollRight), Stx("H0051C")},
        {"cursor left", click(D::IdCursorLeft), Stx("H00510")},
        {"cursor right", click(D::IdCursorRight), Stx("H00514")},
        {"LED1", click(D::IdLed1), Stx("H0111")},
        {"LED2", click(D::IdLed2), Stx("H0113")},
        {"LED1 off", click(D::IdLed1), Stx("H0112")},
        {"X 40", both(text(D::IdX, "40"), click(D::IdSetCursor)), Stx("H008A8")},
        {"X 5 Y 1", both(both(text(D::IdX, "5"), text(D::IdY, "1")), click(D::IdSetCursor)),
         Stx("H008C5")},
        {"text", both(text(D::IdText, "AB"), click(D::IdSendText)), Stx("H009024142")},
        {"kana", both(text(D::IdText, "ｱﾟ¥"), click(D::IdSendText)), Stx("H00903B1DF5C")},
        {"no such character", both(text(D::IdText, "aé"), click(D::IdSendText)), Stx("H00902613F")},
        {"empty text", both(text(D::IdText, ""), click(D::IdSendText)), Stx("H00900")},
        {"byte 41", both(text(D::IdByte, "41"), click(D::IdSendByte)), Stx("H0090141")},
        {"byte 0", both(text(D::IdByte, "0"), click(D::IdSendByte)), Stx("H0090100")},
        {"byte 0a", both(text(D::IdByte, "0a"), click(D::IdSendByte)), Stx("H009010A")},
        {"byte empty", both(text(D::IdByte, ""), click(D::IdSendByte)), Stx("H0090100")},
        {"byte 4z", both(text(D::IdByte, "4z"), click(D::IdSendByte)), Stx("H0090104")},
    };
    auto d = Connected();
    for (const Action& a : actions) {
        SCOPED_TRACE(a.name);
        a.act(*d);
        EXPECT_EQ(peer.Read(a.frame.size()), a.frame);
    }
    EXPECT_TRUE(watcher.Take().empty());
}

TEST_F(DialogTest, ValidationShowsThePlatformMessageAndStillSends) {
    struct Case {
        const char* x;
        const char* y;
        const char* message;
        std::string frame;
    };
    const Case cases[] = {
        {"200", "0", "Please enter an integer between 0 and 129.", Stx("H008C8")},
        {"abc", "1", "Please enter an integer.", Stx("H008C8")}, // X stays 200, Y not taken
        // Y = 2 is taken before its range is checked: 64 * 2 + 3.
        {"3", "2", "Please enter an integer between 0 and 1.", Stx("H00883")},
        {"", "0", "Please enter an integer.", Stx("H00883")}, // X and Y stay 3 and 2
        // 64 * -1 + 7 = -57, which is 199 modulo 256.
        {" 7 ", "-1", "Please enter an integer between 0 and 1.", Stx("H008C7")},
    };
    auto d = Connected();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Control<QLineEdit>(*d, CLumbrelDlg::IdX)->setText(QString::fromUtf8(c.x));
        Control<QLineEdit>(*d, CLumbrelDlg::IdY)->setText(QString::fromUtf8(c.y));
        Click(*d, CLumbrelDlg::IdSetCursor);
        std::vector<ModalWatcher::Seen> seen = watcher.Take();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].title, "Lumbrel");
        EXPECT_EQ(seen[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(peer.Read(c.frame.size()), c.frame);
    }
}

TEST_F(DialogTest, ByteFieldTakesAtMostTwoCharacters) {
    CLumbrelDlg d;
    watcher.Take();
    auto* byteEdit = Control<QLineEdit>(d, CLumbrelDlg::IdByte);
    EXPECT_EQ(byteEdit->maxLength(), 2);
    // The check itself, as any field of more than two characters meets it.
    QLineEdit longField;
    DataExchange dx(&d, true);
    EXPECT_FALSE(dx.MaxChars(&longField, QStringLiteral("123"), 2));
    std::vector<ModalWatcher::Seen> seen = watcher.Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "Please enter no more than 2 characters.");
}

TEST_F(DialogTest, SwitchStatesFromTheBoardAppearBitZeroFirst) {
    auto d = Connected();
    auto* tact = Control<QLabel>(*d, CLumbrelDlg::IdTactText);
    auto* dip = Control<QLabel>(*d, CLumbrelDlg::IdDipText);
    QCoreApplication::postEvent(d.get(), new SwitchStateEvent(0x105));
    EXPECT_TRUE(WaitUntil([&] { return tact->text() == "1000"; }));
    EXPECT_EQ(dip->text(), "10100000");
    // Through the line: C023 with tact 5 and DIP A5, then C022 3C keeps the tact state.
    peer.Write(Stx("C0235A5"));
    EXPECT_TRUE(WaitUntil([&] { return dip->text() == "10100101"; }));
    EXPECT_EQ(tact->text(), "1010");
    peer.Write(Stx("C0223C"));
    EXPECT_TRUE(WaitUntil([&] { return dip->text() == "00111100"; }));
    EXPECT_EQ(tact->text(), "1010");
}

TEST_F(DialogTest, ConnectingAgainClosesTheFirstPort) {
    auto d = Connected();
    PtyPeer second;
    Control<QComboBox>(*d, CLumbrelDlg::IdPort)->setEditText(QString::fromStdString(second.Path()));
    Click(*d, CLumbrelDlg::IdConnect);
    ASSERT_TRUE(d->Link() && d->Link()->IsConnected());
    EXPECT_EQ(d->Link()->PortName(), second.Path());
    std::string sequence = Stx("H0036") + Stx("H004E") + Stx("H00628") + Stx("H023");
    EXPECT_EQ(second.Read(sequence.size()), sequence);
    // The first port is free again.
    BoardLink other(peer.Path(), nullptr);
    EXPECT_TRUE(other.IsConnected());
}

TEST_F(DialogTest, ClosingTheDialogClosesThePort) {
    auto d = Connected();
    d->reject();
    EXPECT_EQ(d->Link(), nullptr);
    BoardLink other(peer.Path(), nullptr);
    EXPECT_TRUE(other.IsConnected());
}

TEST_F(DialogTest, EnterIsOkAndEscapeIsCancelBothEndingTheDialog) {
    struct Case {
        const char* name;
        int focus; // control that has the focus
        Qt::Key key;
        int result;
    };
    const Case cases[] = {
        {"Enter in X", CLumbrelDlg::IdX, Qt::Key_Return, QDialog::Accepted},
        {"Enter in the port box", CLumbrelDlg::IdPort, Qt::Key_Return, QDialog::Accepted},
        {"Escape", CLumbrelDlg::IdText, Qt::Key_Escape, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = Connected();
        watcher.Ignore(d.get());
        QTimer::singleShot(0, [&] {
            QWidget* focus = Control<QWidget>(*d, c.focus);
            if (auto* combo = qobject_cast<QComboBox*>(focus)) focus = combo->lineEdit();
            focus->setFocus();
            QTest::keyClick(focus, c.key);
        });
        EXPECT_EQ(d->exec(), c.result);
        EXPECT_EQ(d->Link(), nullptr);
        watcher.Ignore(nullptr);
    }
    EXPECT_TRUE(watcher.Take().empty());
}

TEST_F(DialogTest, EnterOnAButtonPressesIt) {
    auto d = Connected();
    watcher.Ignore(d.get());
    QTimer::singleShot(0, [&] {
        QWidget* button = Control<QWidget>(*d, CLumbrelDlg::IdClearDisplay);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        QTimer::singleShot(0, [&] { d->reject(); });
    });
    d->exec();
    EXPECT_EQ(peer.Read(6), Stx("H001"));
}

TEST_F(DialogTest, AboutCommandShowsTheAboutBox) {
    CLumbrelDlg d;
    watcher.Take();
    d.OnSysCommand(CLumbrelDlg::kAboutCommand);
    std::vector<ModalWatcher::Seen> seen = watcher.Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, QString::fromUtf8("バージョン情報 Lumbrel"));
    // The low four bits do not matter; another command opens nothing.
    d.OnSysCommand(CLumbrelDlg::kAboutCommand | 0x3);
    EXPECT_EQ(watcher.Take().size(), 1u);
    d.OnSysCommand(0x0020);
    EXPECT_TRUE(watcher.Take().empty());
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
