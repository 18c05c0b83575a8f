// The settings sheet: the common page's values into the core, its checks and messages, the
// pages applied only when shown, and the SCI page's bridges and stored keys.

#include "app/app_settings.h"
#include "app/dialogs/prop_page_common.h"
#include "app/dialogs/prop_page_gdb.h"
#include "app/dialogs/prop_page_sci.h"
#include "app/dialogs/prop_sheet_set.h"
#include "common/com_ports.h"
#include "debug/wnd_memory_frame.h"
#include "dialog_fixture.h"
#include "pty_peer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <memory>

namespace {

// These are the clock field's two refusals: text that is no number, and a number outside 1 to 18.
const QString kNotANumber = QStringLiteral("Please enter a number.");
const QString kClockRange = QStringLiteral("Please enter a number between 1 and 18.");

class SettingsSheet : public DialogFixture {
  protected:
    // The sheet works on the fixture's cpu. Showing it is what makes the common page read the
    // core.
    void Open() {
        sheet = std::make_unique<CPropSheetSet>(nullptr, cpu);
        sheet->show();
    }
    CPropPageCommon& Common() const { return *sheet->CommonPage(); }
    CPropPageSCI& Sci() const { return *sheet->SciPage(); }
    // Tab 1 is the SCI page, which exists only once it has been shown.
    void ShowSciPage() {
        sheet->Tabs()->setCurrentIndex(1);
        ASSERT_TRUE(Sci().Created());
    }
    // Presses OK; returns the messages it brought up.
    QStringList Confirm() {
        return CloseMessages([this] { sheet->accept(); });
    }
    // Both conditions are needed, because a refused OK keeps the sheet visible.
    bool Accepted() const { return sheet->result() == QDialog::Accepted && !sheet->isVisible(); }

    std::unique_ptr<CPropSheetSet> sheet;
};

// A freshly reset core shows clock 16 and mode 7 out of seven modes. Only the common page exists
// until another tab is shown.
TEST_F(SettingsSheet, OpensOnTheCommonPageWithTheCoresFreshValues) {
    Open();
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("H8/3048設定"));
    ASSERT_EQ(sheet->Tabs()->count(), 3);
    EXPECT_EQ(sheet->Tabs()->tabText(0), QStringLiteral("一般"));
    EXPECT_EQ(sheet->Tabs()->tabText(1), QStringLiteral("SCI"));
    EXPECT_EQ(sheet->Tabs()->tabText(2), QStringLiteral("GDBサーバ"));
    EXPECT_EQ(Common().ClockEdit()->text(), QStringLiteral("16"));
    EXPECT_FALSE(Common().MaximumSpeedBox()->isChecked());
    EXPECT_EQ(Common().ModeList()->currentText(), QStringLiteral("モード7"));
    EXPECT_EQ(Common().ModeList()->count(), 7);
    EXPECT_FALSE(Common().ChipExactBox()->isChecked());
    EXPECT_TRUE(Common().Created());
    EXPECT_FALSE(Sci().Created());
}

// The page reads the core when it is first shown, not when the sheet is made.
TEST_F(SettingsSheet, ReadsTheCoreWhenThePageIsFirstShown) {
    // The values changed between creating the sheet and showing it are the ones displayed.
    sheet = std::make_unique<CPropSheetSet>(nullptr, cpu);
    cpu.SetClock(4.9152);
    cpu.MaximumSpeed = true;
    cpu.McuMode = 5;
    sheet->show();
    EXPECT_EQ(Common().ClockEdit()->text(), QStringLiteral("4.9152"));
    EXPECT_TRUE(Common().MaximumSpeedBox()->isChecked());
    EXPECT_EQ(Common().ModeList()->currentText(), QStringLiteral("モード5"));
}

// Parsing accepts surrounding whitespace, an exponent, a leading plus and a leading or trailing
// dot. 17 and 18 pass the check without a message, yet the clock stays at the 3.0 set before each
// case, because the core keeps only values up to 16.
TEST_F(SettingsSheet, ClockBetweenOneAndEighteenPassesButTheCoreTakesOnlyUpToSixteen) {
    struct Case {
        const char* text;
        double clock;
    };
    const Case cases[] = {
        {"8", 8.0},   {" 12.5\t", 12.5}, {"1", 1.0},  {"16", 16.0}, {"1e1", 10},
        {"+2.", 2.0}, {".5e1", 5.0},     {"17", 3.0}, {"18", 3.0},
    };
    for (const Case& c : cases) {
        cpu.SetClock(3.0);
        Open();
        Common().ClockEdit()->setText(QString::fromLatin1(c.text));
        EXPECT_TRUE(Confirm().isEmpty()) << c.text;
        EXPECT_TRUE(Accepted()) << c.text;
        EXPECT_EQ(cpu.GetClock(), c.clock) << c.text;
    }
}

// Each refusal keeps the sheet open, puts focus in the clock box and applies nothing, not even the
// mode picked at index 0, so McuMode stays 7. 1e999 counts as an out-of-range number. nan, inf,
// hex, a comma decimal and a lone exponent count as no number.
TEST_F(SettingsSheet, ClockThatIsNoNumberOrOutOfRangeKeepsTheSheetOpen) {
    struct Case {
        const char* text;
        const QString& message;
    };
    const Case cases[] = {
        {"0.5", kClockRange}, {"18.01", kClockRange}, {"-3", kClockRange},  {"1e999", kClockRange},
        {"", kNotANumber},    {"  ", kNotANumber},    {"abc", kNotANumber}, {"16MHz", kNotANumber},
        {"1,5", kNotANumber}, {"nan", kNotANumber},   {"inf", kNotANumber}, {"0x10", kNotANumber},
        {"1e", kNotANumber},  {".", kNotANumber},
    };
    for (const Case& c : cases) {
        Open();
        Common().ModeList()->setCurrentIndex(0);
        Common().ClockEdit()->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(Confirm(), QStringList{c.message}) << c.text;
        EXPECT_TRUE(sheet->isVisible()) << c.text;
        EXPECT_EQ(sheet->focusWidget(), Common().ClockEdit()) << c.text;
        EXPECT_EQ(cpu.GetClock(), 16.0);
        EXPECT_EQ(cpu.McuMode, 7);
    }
    // Full-width digits are no number either.
    Open();
    Common().ClockEdit()->setText(QStringLiteral("１６"));
    EXPECT_EQ(Confirm(), QStringList{kNotANumber});
}

TEST_F(SettingsSheet, LeavingThePageWithABadClockIsRefused) {
    Open();
    Common().ClockEdit()->setText(QStringLiteral("abc"));
    // Changing tabs runs the same check. The move is refused, the tab stays at 0 and the SCI page
    // is never created.
    EXPECT_EQ(CloseMessages([this] { sheet->Tabs()->setCurrentIndex(1); }),
              QStringList{kNotANumber});
    EXPECT_EQ(sheet->Tabs()->currentIndex(), 0);
    EXPECT_FALSE(Sci().Created());

    // Once the clock is valid, the tab change succeeds with no message.
    Common().ClockEdit()->setText(QStringLiteral("8"));
    EXPECT_TRUE(CloseMessages([this] { ShowSciPage(); }).isEmpty());
    EXPECT_EQ(sheet->Tabs()->currentIndex(), 1);
    // Confirming on the SCI page still applies the common page first.
    EXPECT_TRUE(Confirm().isEmpty());
    EXPECT_EQ(cpu.GetClock(), 8.0);
}

// Index 5 of the mode list is mode 6, that is, the index plus one. McuMode changes at once, but
// the address space keeps mode 7's 0x100000 until Reset gives 0x1000000. The memory window created
// beforehand keeps reporting 0x100000.
TEST_F(SettingsSheet, NewModeTakesEffectAtTheNextReset) {
    std::unique_ptr<MemoryWindow> memory = CreateMemoryWindow(cpu, QPoint(0, 0));
    Open();
    Common().ModeList()->setCurrentIndex(5);
    Common().MaximumSpeedBox()->setChecked(true);
    EXPECT_TRUE(Confirm().isEmpty());
    EXPECT_EQ(cpu.McuMode, 6);
    EXPECT_TRUE(cpu.MaximumSpeed);
    EXPECT_EQ(cpu.GetAddressSpaceSize(), 0x100000); // still mode 7's map
    cpu.Reset();
    EXPECT_EQ(cpu.GetAddressSpaceSize(), 0x1000000);
    EXPECT_EQ(static_cast<CWndMemoryFrame*>(memory->Window())->AddressSpaceSize(), 0x100000u);
}

// The behaviour check box: below the page's other controls, inside the page, with help that
// says when a change takes effect.
TEST_F(SettingsSheet, ChipExactBoxSitsBelowTheOtherControls) {
    Open();
    QCheckBox* box = Common().ChipExactBox();
    EXPECT_EQ(box->text(), QStringLiteral("実チップ準拠の動作"));
    EXPECT_EQ(box->objectName(), QStringLiteral("1003"));
    EXPECT_TRUE(Common().rect().contains(box->geometry()));
    EXPECT_GE(box->width(), box->sizeHint().width());
    // Every other direct child of the page must lie wholly above the box and must not overlap it.
    for (QWidget* control : Common().findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control == box) continue;
        EXPECT_FALSE(control->geometry().intersects(box->geometry()))
            << control->objectName().toStdString();
        EXPECT_LT(control->geometry().bottom(), box->geometry().top());
    }
    EXPECT_TRUE(box->whatsThis().contains(QStringLiteral("次のリセットで有効")));
    EXPECT_TRUE(box->whatsThis().contains(QStringLiteral("OKを押すと、MPUをリセット")));
}

// The box shows the behaviour asked of the core; OK with a changed one stores it and resets
// the MPU into it, OK with the same one neither resets nor stores.
TEST_F(SettingsSheet, ChangedBehaviourIsStoredAndResetsTheMpuIntoIt) {
    struct Case {
        bool before, after;
        bool reset;
    };
    const Case cases[] = {
        {false, true, true}, {true, false, true}, {false, false, false}, {true, true, false}};
    for (const Case& c : cases) {
        cpu.ChipExactRequested = c.before;
        cpu.Reset();
        // The store is seeded with the old value, so after OK it holds the new value in every
        // case.
        Store(QStringLiteral("CHIP_EXACT"), c.before ? 1 : 0);
        // PC is set after the core's reset, so a later reset shows up as a changed PC.
        cpu.PC = 0x1234;
        int resets = 0;
        // The third argument is the reset the sheet calls. Here it counts the calls and then
        // resets the core.
        sheet = std::make_unique<CPropSheetSet>(nullptr, cpu, [&] {
            ++resets;
            cpu.Reset();
        });
        sheet->show();
        EXPECT_EQ(Common().ChipExactBox()->isChecked(), c.before);
        Common().ChipExactBox()->setChecked(c.after);
        EXPECT_TRUE(Confirm().isEmpty());
        EXPECT_EQ(resets, c.reset ? 1 : 0) << c.before << c.after;
        EXPECT_EQ(cpu.ChipExact, c.after);
        EXPECT_EQ(cpu.ChipExactRequested, c.after);
        EXPECT_EQ(cpu.PC == 0x1234, !c.reset);
        EXPECT_EQ(Stored(QStringLiteral("CHIP_EXACT")).toInt(), c.after ? 1 : 0);
    }
}

// Without a reset of its own the sheet resets the core; nothing else is stored.
TEST_F(SettingsSheet, ChangedBehaviourWithTheCoresOwnReset) {
    Open();
    Common().ChipExactBox()->click();
    EXPECT_TRUE(Confirm().isEmpty());
    EXPECT_TRUE(cpu.ChipExact);
    EXPECT_EQ(StoredAll(), (QVariantMap{{"CHIP_EXACT", 1}}));
}

// Reject runs no checks, so even the invalid clock 0.5 raises no message, and none of the four
// common-page edits reaches the core.
TEST_F(SettingsSheet, CancelChangesNothing) {
    Bridge(0, "pty", true);
    Store(QStringLiteral("SCI0_COM"), QStringLiteral("stored"));
    const QVariantMap before = StoredAll();
    const std::string path = cpu.Bridge.PortPath(0);
    reports.clear();

    Open();
    Common().ClockEdit()->setText(QStringLiteral("0.5")); // not even checked
    Common().MaximumSpeedBox()->setChecked(true);
    Common().ModeList()->setCurrentIndex(0);
    Common().ChipExactBox()->setChecked(true);
    sheet->reject();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(cpu.GetClock(), 16.0);
    EXPECT_FALSE(cpu.MaximumSpeed);
    EXPECT_EQ(cpu.McuMode, 7);
    EXPECT_FALSE(cpu.ChipExactRequested);
    EXPECT_FALSE(cpu.ChipExact);

    // Unchecking SCI0 and typing a port for SCI1 are discarded too. There are no mode reports,
    // SCI0 stays open on the same path, and the store is as before.
    Open();
    ShowSciPage();
    Sci().BridgeBox(0)->setChecked(false);
    Sci().PortBox(1)->setEditText(QStringLiteral("ttyS3"));
    sheet->reject();
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(cpu.Bridge.IsOpen(0));
    EXPECT_EQ(cpu.Bridge.PortPath(0), path);
    EXPECT_EQ(StoredAll(), before);
}

// Without showing the SCI page, OK touches no bridge and no key, even though the stored
// SCI0_ENABLE of 0 disagrees with the running bridge.
TEST_F(SettingsSheet, ConfirmingWithoutOpeningTheSciPageLeavesBridgesAndStoreAlone) {
    Bridge(0, "pty", true);
    Store(QStringLiteral("SCI0_ENABLE"), 0);
    Store(QStringLiteral("SCI1_COM"), QStringLiteral("ttyUSB9"));
    const QVariantMap before = StoredAll();
    const std::string path = cpu.Bridge.PortPath(0);
    reports.clear();

    Open();
    EXPECT_TRUE(Confirm().isEmpty());
    EXPECT_TRUE(Accepted());
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(cpu.Bridge.ReaderRunning(0));
    EXPECT_EQ(cpu.Bridge.PortPath(0), path);
    EXPECT_EQ(StoredAll(), before);
}

// Each port box is enabled only while its bridge box is checked, and shows the bridged name as its
// text. Its list equals EnumerateComPorts' result, in the same order.
TEST_F(SettingsSheet, SciPageShowsTheBridgesAndTheHostsPorts) {
    Bridge(0, "pty", true);
    Bridge(1, "ttyS7", false);
    Open();
    ShowSciPage();
    EXPECT_TRUE(Sci().BridgeBox(0)->isChecked());
    EXPECT_EQ(Sci().BridgeBox(0)->text(), QStringLiteral("SCI0"));
    EXPECT_EQ(Sci().PortBox(0)->currentText(), QStringLiteral("pty"));
    EXPECT_TRUE(Sci().PortBox(0)->isEnabled());
    EXPECT_FALSE(Sci().BridgeBox(1)->isChecked());
    EXPECT_EQ(Sci().PortBox(1)->currentText(), QStringLiteral("ttyS7"));
    EXPECT_FALSE(Sci().PortBox(1)->isEnabled());

    QStringList hostPorts;
    EnumerateComPorts(hostPorts);
    for (int c = 0; c < 2; ++c) {
        QStringList listed;
        for (int i = 0; i < Sci().PortBox(c)->count(); ++i)
            listed << Sci().PortBox(c)->itemText(i);
        EXPECT_EQ(listed, hostPorts);
    }

    // The check boxes enable and disable their port boxes.
    Sci().BridgeBox(1)->click();
    EXPECT_TRUE(Sci().PortBox(1)->isEnabled());
    Sci().BridgeBox(0)->click();
    EXPECT_FALSE(Sci().PortBox(0)->isEnabled());
}

// OK on a shown SCI page writes all six keys even when nothing changed, and it reopens the enabled
// SCI0. That gives first a report with a default config, then one with a nonzero baud rate on the
// same path. The disabled SCI1 gives no report and stays closed.
TEST_F(SettingsSheet, ConfirmingTheSciPageRewritesAllSixKeysAndReopensEnabledPorts) {
    Bridge(0, "pty", true);
    Bridge(1, "ttyS7", false);
    const std::string path = cpu.Bridge.PortPath(0);
    ASSERT_FALSE(path.empty());
    reports.clear();

    Open();
    ShowSciPage();
    EXPECT_TRUE(Confirm().isEmpty());
    EXPECT_TRUE(Accepted());

    const QVariantMap expected = {
        {"SCI0_ENABLE", 1}, {"SCI0_COM", "pty"},   {"SCI0_VIRTUAL", 0},
        {"SCI1_ENABLE", 0}, {"SCI1_COM", "ttyS7"}, {"SCI1_VIRTUAL", 0},
    };
    const QVariantMap stored = StoredAll();
    ASSERT_EQ(stored.keys(), expected.keys());
    for (const QString& key : expected.keys())
        EXPECT_EQ(stored[key].toString(), expected[key].toString()) << key.toStdString();

    // SCI0 was closed and opened again on the same pseudo-terminal; SCI1 stayed closed.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].channel, 0);
    EXPECT_EQ(reports[0].config, HostPortConfig{});
    EXPECT_EQ(reports[1].channel, 0);
    EXPECT_NE(reports[1].config.BaudRate, 0u);
    EXPECT_EQ(reports[1].name, path);
    EXPECT_TRUE(cpu.Bridge.ReaderRunning(0));
    EXPECT_FALSE(cpu.Bridge.IsOpen(1));
}

// A device path typed into the editable box is opened and stored. The byte 0x5A sent on channel 1
// is read back from the pair's cable end.
TEST_F(SettingsSheet, TypedDevicePathBridgesTheChannelToIt) {
    PtyPair pair = MakePtyPair();
    ASSERT_TRUE(pair.cable.IsOpen());
    Open();
    ShowSciPage();
    Sci().BridgeBox(1)->click();
    Sci().PortBox(1)->setEditText(QString::fromStdString(pair.device));
    EXPECT_TRUE(Confirm().isEmpty());

    ASSERT_TRUE(cpu.Bridge.IsOpen(1));
    EXPECT_EQ(cpu.Bridge.PortPath(1), pair.device);
    EXPECT_EQ(Stored(QStringLiteral("SCI1_ENABLE")).toInt(), 1);
    EXPECT_EQ(Stored(QStringLiteral("SCI1_COM")).toString().toStdString(), pair.device);
    ASSERT_TRUE(SendHostByte(cpu, 1, 0x5A));
    EXPECT_EQ(pair.cable.ReadCount(1), std::vector<uint8_t>{0x5A});
}

// Unchecking stops the reader and closes the port but keeps the port name in the store.
// ReadStoredBridge also reads the entry back as disabled.
TEST_F(SettingsSheet, UncheckingSci0StopsItsReaderAndStoresItDisabled) {
    Bridge(0, "pty", true);
    ASSERT_TRUE(cpu.Bridge.ReaderRunning(0));
    Open();
    ShowSciPage();
    Sci().BridgeBox(0)->click();
    EXPECT_TRUE(Confirm().isEmpty());
    EXPECT_FALSE(cpu.Bridge.ReaderRunning(0));
    EXPECT_FALSE(cpu.Bridge.IsOpen(0));
    EXPECT_EQ(Stored(QStringLiteral("SCI0_ENABLE")).toInt(), 0);
    EXPECT_EQ(Stored(QStringLiteral("SCI0_COM")).toString(), QStringLiteral("pty"));
    const StoredBridge stored = [] {
        std::unique_ptr<QSettings> store = OpenProfileStore();
        return ReadStoredBridge(*store, 0);
    }();
    EXPECT_FALSE(stored.enable);
}

// A 300-character name arrives as its first 259 characters, both in the bridge settings and in the
// store.
TEST_F(SettingsSheet, PortNameIsCutTo259Characters) {
    Open();
    ShowSciPage();
    Sci().PortBox(1)->setEditText(QString(300, QLatin1Char('a')));
    EXPECT_TRUE(Confirm().isEmpty());
    EXPECT_EQ(std::string(cpu.Bridge.Settings(1).portName), std::string(259, 'a'));
    EXPECT_EQ(Stored(QStringLiteral("SCI1_COM")).toString(), QString(259, QLatin1Char('a')));
}

// The gdb server's page: off on port 3333 in a fresh profile; confirmed, the choice is stored.
// A port outside 1 to 65535 keeps the sheet open.
TEST_F(SettingsSheet, GdbServerPageStoresItsSwitchAndPort) {
    // The port box is enabled only while the enable box is checked. 80.5 gets its own message
    // asking for an integer. Both values come back from the store as the strings 1 and 4444.
    Open();
    sheet->Tabs()->setCurrentIndex(2);
    CPropPageGdb& page = *sheet->GdbPage();
    ASSERT_TRUE(page.Created());
    EXPECT_FALSE(page.EnableBox()->isChecked());
    EXPECT_FALSE(page.PortEdit()->isEnabled());
    EXPECT_EQ(page.PortEdit()->text(), QStringLiteral("3333"));
    page.EnableBox()->setChecked(true);
    EXPECT_TRUE(page.PortEdit()->isEnabled());
    page.PortEdit()->setText(QStringLiteral("65536"));
    EXPECT_EQ(Confirm(), QStringList{QStringLiteral("Please enter a number between 1 and 65535.")});
    EXPECT_TRUE(sheet->isVisible());
    page.PortEdit()->setText(QStringLiteral("80.5"));
    EXPECT_EQ(Confirm(),
              QStringList{QStringLiteral("Please enter an integer between 1 and 65535.")});
    EXPECT_TRUE(sheet->isVisible());
    page.PortEdit()->setText(QStringLiteral("4444"));
    EXPECT_TRUE(Confirm().isEmpty());
    EXPECT_TRUE(Accepted());
    const QVariantMap stored = StoredAll();
    EXPECT_EQ(stored.value("GDB_SERVER").toString(), QStringLiteral("1"));
    EXPECT_EQ(stored.value("GDB_PORT").toString(), QStringLiteral("4444"));
}

} // namespace
