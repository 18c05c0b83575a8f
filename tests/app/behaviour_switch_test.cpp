// The MPU's behaviour in Corvane: taken from the profile at start-up, switched on the settings
// sheet with a reset of the MPU and the board, and named in the title while the chip's is on.

#include "app_fixture.h"

#include "app/child_view.h"
#include "app/dialogs/prop_page_common.h"
#include "app/dialogs/prop_sheet_set.h"
#include "core/h83048f.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QStatusBar>

namespace {

const QString kSpecified = QStringLiteral("標準動作");
const QString kChipExact = QStringLiteral("実チップ準拠");

class BehaviourSwitch : public AppFixture {
  protected:
    // Opens the settings sheet with the command, reads the check box, sets it and presses OK.
    bool SwitchTo(bool chipExact) {
        bool shown = false;
        WithModal([this] { Command(ID_SET_MPU).trigger(); },
                  [&](QWidget* modal) {
                      auto* sheet = qobject_cast<CPropSheetSet*>(modal);
                      ASSERT_NE(sheet, nullptr);
                      shown = sheet->CommonPage()->ChipExactBox()->isChecked();
                      sheet->CommonPage()->ChipExactBox()->setChecked(chipExact);
                      sheet->accept();
                  });
        return shown;
    }
    QVariant Stored() const { return OpenProfileStore()->value(QStringLiteral("APP/CHIP_EXACT")); }
};

struct StoredCase {
    QVariant stored;
    bool chipExact;
};

// Only the stored integer 1 starts the MPU in the chip's behaviour.
TEST_F(BehaviourSwitch, StartUpTakesTheStoredBehaviour) {
    const StoredCase cases[] = {
        {{}, false}, {0, false}, {1, true}, {2, false}, {-1, false}, {"abc", false}, {"", false},
    };
    for (const StoredCase& c : cases) {
        const std::string what = c.stored.toString().toStdString();
        if (c.stored.isValid()) Store(QStringLiteral("CHIP_EXACT"), c.stored);
        Start();
        EXPECT_EQ(Cpu().ChipExact, c.chipExact) << what;
        EXPECT_EQ(Frame().BehaviourText(), c.chipExact ? kChipExact : kSpecified) << what;
        EXPECT_EQ(SwitchTo(c.chipExact), c.chipExact) << "check box, " << what;
        app.reset();
    }
}

TEST_F(BehaviourSwitch, CorruptStoredValueReadsAsSpecified) {
    StoreFile("[APP]\nCHIP_EXACT=@Variant(\\0\\0\\0\\I1x2\\0\\0\\0\\x1)\n");
    Start();
    EXPECT_FALSE(Cpu().ChipExact);
    EXPECT_EQ(Frame().BehaviourText(), kSpecified);
}

// OK with a changed behaviour resets the MPU and the board as the reset command does; a running
// MPU runs on from the reset vector in the new behaviour.
TEST_F(BehaviourSwitch, ChangedBehaviourResetsTheMpuAndTheBoardAndIsStored) {
    Start();
    LoadDemo();
    const uint32_t resetVector = Cpu().Read32(0) & 0xFFFFFF;
    Command(ID_MPU_RUN).trigger();
    RunSlices(10);
    const std::string greeting = LcdLine(0);
    ASSERT_EQ(greeting, "Hello, Corvane! ");

    for (bool chipExact : {true, false}) {
        RunSlices(10);
        ASSERT_EQ(LcdLine(0), greeting);
        SwitchTo(chipExact);
        EXPECT_EQ(Cpu().ChipExact, chipExact);
        EXPECT_EQ(Frame().BehaviourText(), chipExact ? kChipExact : kSpecified);
        EXPECT_EQ(Stored().toString(), chipExact ? "1" : "0");
        EXPECT_EQ(Cpu().PC, resetVector);
        EXPECT_NE(LcdLine(0), greeting) << "the LCD was reset too";
        EXPECT_TRUE(app->RunFlag());
        // The firmware starts again and greets in either behaviour.
        RunSlices(10);
        EXPECT_EQ(LcdLine(0), greeting);
    }
}

TEST_F(BehaviourSwitch, UnchangedBehaviourNeitherResetsNorStores) {
    Start();
    LoadDemo();
    Command(ID_MPU_RUN).trigger();
    RunSlices(10);
    SwitchTo(false);
    EXPECT_FALSE(Cpu().ChipExact);
    EXPECT_NE(Cpu().PC, Cpu().Read32(0) & 0xFFFFFF);
    EXPECT_EQ(LcdLine(0), "Hello, Corvane! ");
    EXPECT_FALSE(Stored().isValid());
}

// The standard model keeps the plain title; the chip's behaviour is named in it.
TEST_F(BehaviourSwitch, TitleNamesTheChipBehaviour) {
    Start();
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Corvane"));
    SwitchTo(true);
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Corvane [実チップ準拠]"));
    EXPECT_EQ(Frame().width(), Frame().View()->width()) << "the frame stays as wide as the board";
    SwitchTo(false);
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Corvane"));
    EXPECT_EQ(Frame().width(), Frame().View()->width());
}

// Firmware that never clears CCR I: the standard behaviour takes its timer interrupt, and the
// status bar says so once, naming the chip's behaviour; after the next ROM load it may again.
TEST_F(BehaviourSwitch, InterruptTakenThroughTheMaskIsNotedOncePerRom) {
    Start();
    const QString rom = QStringLiteral(MASKED_INTERRUPT_MOT);
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        ASSERT_TRUE(Frame().LoadRom(rom));
        app->SetRunFlag(true);
        RunSlices(2);
        const QString note = Frame().statusBar()->currentMessage();
        EXPECT_TRUE(note.contains(QStringLiteral("実チップ準拠の動作"))) << note.toStdString();
        EXPECT_TRUE(note.contains(QStringLiteral("ベクタ 24"))) << note.toStdString();
        Frame().statusBar()->clearMessage();
        RunSlices(2);
        EXPECT_EQ(Frame().statusBar()->currentMessage(), QString());
    }
}

} // namespace
