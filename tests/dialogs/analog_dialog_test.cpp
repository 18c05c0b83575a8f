// The A/D input voltage dialog: the voltages shown, the checks of 0 to 5 V in channel order,
// OK copying back and Cancel leaving the core's voltages.

#include "app/dialog_hooks.h"
#include "app/dialogs/dlg_ad.h"
#include "dialog_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace {

// These are the two refusals: text that does not parse as a number, and a number outside 0 to 5
// inclusive.
const QString kNotANumber = QStringLiteral("Please enter a number.");
const QString kVoltageRange = QStringLiteral("Please enter a number between 0 and 5.");

class AnalogDialog : public DialogFixture {
  protected:
    // Voltages are set before show, so the boxes are filled from them when the dialog appears. The
    // default is all zeros.
    void Open(const std::array<double, 8>& voltages = {}) {
        dialog = std::make_unique<CDlgAD>(nullptr);
        dialog->Voltages() = voltages;
        dialog->show();
    }
    // Box c takes texts[c], so each case lists channel 0 first.
    void Enter(const std::array<const char*, 8>& texts) {
        for (int c = 0; c < 8; ++c)
            dialog->VoltageEdit(c)->setText(QString::fromUtf8(texts[size_t(c)]));
    }
    // Presses OK through accept() and returns the texts of any message boxes it raised. An empty
    // list means no refusal.
    QStringList Confirm() {
        return CloseMessages([this] { dialog->accept(); });
    }
    QStringList Texts() const {
        QStringList texts;
        for (int c = 0; c < 8; ++c)
            texts << dialog->VoltageEdit(c)->text();
        return texts;
    }

    std::unique_ptr<CDlgAD> dialog;
};

// Texts use up to 15 significant digits with trailing zeros dropped. For example,
// 1.23456789012345678 rounds to 1.23456789012346 and 5.0 shows as 5. The boxes' object names run
// from 1003 to 1010 by channel.
TEST_F(AnalogDialog, ShowsEachVoltageWithUpToFifteenDigits) {
    Open({0.0, 3.3, 5.0, 0.1, 1.23456789012345678, 2.5, 4.0, 0.001});
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("A/D変換値設定"));
    EXPECT_EQ(Texts(),
              QStringList({"0", "3.3", "5", "0.1", "1.23456789012346", "2.5", "4", "0.001"}));
    QStringList labels;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        labels << label->text();
    for (int c = 0; c < 8; ++c)
        EXPECT_TRUE(labels.contains(QStringLiteral("CH%1：").arg(c)));
    EXPECT_EQ(labels.count(QStringLiteral("[V]")), 8);
    EXPECT_TRUE(labels.contains(
        QStringLiteral("リファレンス電圧5V固定です、\n0.0～5.0Vで指定してください")));
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(dialog->VoltageEdit(c)->objectName(), QString::number(1003 + c));
}

// Surrounding spaces, an exponent and a leading plus are all accepted, and both ends of the range
// pass.
TEST_F(AnalogDialog, AcceptsEveryBoxFromZeroToFive) {
    Open();
    Enter({"5", "0", " 2.5 ", "4.99", "1e0", "0.0", "+3.3", "5.0"});
    EXPECT_TRUE(Confirm().isEmpty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const std::array<double, 8> expected = {5, 0, 2.5, 4.99, 1, 0, 3.3, 5};
    EXPECT_EQ(dialog->Voltages(), expected);
}

// Boxes are checked in channel order, and only the first failure is reported. In the first case
// box 1 (5.01) is named before box 2 (x); in the third, the empty box 0 is named before the -1 in
// box 1. The dialog stays open and Voltages keeps its old values.
TEST_F(AnalogDialog, ReportsOnlyTheFirstBadBoxAndPutsTheFocusInIt) {
    struct Case {
        std::array<const char*, 8> texts;
        int badBox;
        const QString& message;
    };
    const Case cases[] = {
        {{"1", "5.01", "x", "1", "1", "1", "1", "1"}, 1, kVoltageRange},
        {{"1", "1", "1", "-0.1", "9", "1", "1", "1"}, 3, kVoltageRange},
        {{"", "-1", "1", "1", "1", "1", "1", "1"}, 0, kNotANumber},
        {{"1", "1", "1", "1", "1", "1", "1", "2V"}, 7, kNotANumber},
        {{"1", "1", "1", "1", "1", "nan", "1", "1"}, 5, kNotANumber},
    };
    const std::array<double, 8> before = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
    for (const Case& c : cases) {
        Open(before);
        Enter(c.texts);
        EXPECT_EQ(Confirm(), QStringList{c.message}) << c.badBox;
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->focusWidget(), dialog->VoltageEdit(c.badBox));
        EXPECT_EQ(dialog->Voltages(), before);
    }
}

// Through ShowAnalogInputDialog the modal dialog is filled from cpu.AnalogVoltages. Cancel
// discards the typed 4.5 values. OK copies the boxes back, so channel 6 takes 3.3 and the
// untouched channel 7 keeps 1.75.
TEST_F(AnalogDialog, OkCopiesTheVoltagesIntoTheCoreAndCancelLeavesThem) {
    for (int c = 0; c < 8; ++c)
        cpu.AnalogVoltages[c] = 0.25 * c;

    QStringList shown;
    WithModal([this] { ShowAnalogInputDialog(nullptr, cpu); },
              [&](QWidget* modal) {
                  auto* d = qobject_cast<CDlgAD*>(modal);
                  ASSERT_NE(d, nullptr);
                  for (int c = 0; c < 8; ++c) {
                      shown << d->VoltageEdit(c)->text();
                      d->VoltageEdit(c)->setText(QStringLiteral("4.5"));
                  }
                  d->findChild<QPushButton*>(QStringLiteral("2"))->click(); // キャンセル
              });
    EXPECT_EQ(shown, QStringList({"0", "0.25", "0.5", "0.75", "1", "1.25", "1.5", "1.75"}));
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(cpu.AnalogVoltages[c], 0.25 * c);

    WithModal([this] { ShowAnalogInputDialog(nullptr, cpu); },
              [](QWidget* modal) {
                  auto* d = static_cast<CDlgAD*>(modal);
                  d->VoltageEdit(6)->setText(QStringLiteral("3.3"));
                  d->findChild<QPushButton*>(QStringLiteral("1"))->click(); // OK
              });
    EXPECT_EQ(cpu.AnalogVoltages[6], 3.3);
    EXPECT_EQ(cpu.AnalogVoltages[7], 1.75);
}

// Reset sets every voltage to 0, and the dialog then shows each one as 0.
TEST_F(AnalogDialog, ResetZeroesTheVoltagesItShows) {
    for (double& v : cpu.AnalogVoltages)
        v = 2.0;
    cpu.Reset();
    for (double v : cpu.AnalogVoltages)
        EXPECT_EQ(v, 0.0);
    Open({cpu.AnalogVoltages[0], cpu.AnalogVoltages[1], cpu.AnalogVoltages[2],
          cpu.AnalogVoltages[3], cpu.AnalogVoltages[4], cpu.AnalogVoltages[5],
          cpu.AnalogVoltages[6], cpu.AnalogVoltages[7]});
    EXPECT_EQ(Texts(), QStringList(8, QStringLiteral("0")));
}

} // namespace
