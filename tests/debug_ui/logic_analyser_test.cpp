// The logic analyser window offscreen, recording the pin pattern firmware in the core: P5
// counts, then "OK\r\n" leaves on TxD1 at 19200 bit/s 8N1 (BRR 25 at 16 MHz: 832 states, 52 µs a
// bit). The waveform's edges, the cursors' difference and frequency, the decoded bytes, the VCD
// export read back by sigrok-cli, and the bound on the edges kept.

#include "core/h83048f.h"
#include "debug/logic_wave_view.h"
#include "debug/wnd_logic_analyser.h"
#include "loader/srecord_loader.h"
#include "tests/support/corvane_run_process.h"
#include "trace/edge_recording.h"
#include "trace/pins.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr uint32_t kBitStates = 832;

class LogicAnalyser : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(LoadRomFile(PIN_PATTERN_MOT, cpu->GetMemoryImage()));
        cpu->MaximumSpeed = true;
        cpu->Reset();
        analyser = std::make_unique<CWndLogicAnalyser>(nullptr, *cpu);
        analyser->resize(800, 400);
        analyser->show();
    }
    // Records `pins` over the whole program (it sleeps within the first slice, its last frame
    // ends in the second).
    void RecordProgram(const QString& pins) {
        ASSERT_TRUE(analyser->ChoosePins(pins));
        ASSERT_TRUE(analyser->Record());
        for (int i = 0; i < 2; ++i) {
            cpu->RunSlice(20, false);
            analyser->TakeNew();
        }
        analyser->Stop();
        ASSERT_NE(analyser->Recorded(), nullptr);
    }
    std::vector<EdgeRecording::Change> ChangesOf(int pin) const {
        std::vector<EdgeRecording::Change> changes;
        for (const auto& c : analyser->Recorded()->Changes())
            if (c.pin == pin) changes.push_back(c);
        return changes;
    }

    std::unique_ptr<H83048F> cpu = std::make_unique<H83048F>(16.0);
    std::unique_ptr<CWndLogicAnalyser> analyser;
};

TEST_F(LogicAnalyser, RecordsEdgesShowsThemAndMeasuresBetweenCursors) {
    EXPECT_EQ(analyser->windowTitle(), QStringLiteral("ロジックアナライザ"));
    const int txd1 = SerialPin(1, false), p50 = *PinNumber("P50");
    RecordProgram(QStringLiteral("P5,P91"));
    EXPECT_EQ(analyser->Recorded()->Pins().size(), 5u);
    EXPECT_FALSE(cpu->Trace.Attached()); // stopped: the machine has no sink

    // P50 follows the count's low bit: its levels alternate, 0 to 15 and back to 0.
    const auto p5 = ChangesOf(p50);
    ASSERT_GE(p5.size(), 17u);
    for (size_t i = 1; i < p5.size(); ++i) {
        EXPECT_NE(p5[i].level, p5[i - 1].level) << i;
        EXPECT_GT(p5[i].state, p5[i - 1].state) << i;
    }
    // 'O' = H'4F: the start bit falls, bit 0 (1) rises one bit time later.
    const auto txd = ChangesOf(txd1);
    ASSERT_GE(txd.size(), 3u);
    const EdgeRecording::Change start = txd[1], bit0 = txd[2];
    EXPECT_FALSE(start.level);
    EXPECT_TRUE(bit0.level);
    EXPECT_EQ(bit0.state - start.state, kBitStates);
    EXPECT_EQ(analyser->DecodedText(txd1), QStringLiteral("4F 4B 0D 0A"));

    // Zoomed on the frame, the falling edge is a vertical stroke in the TxD1 row.
    LogicWaveView* view = analyser->View();
    view->SetView(double(start.state - 2 * kBitStates), 16.0);
    const QImage image = view->grab().toImage();
    const int x = int(view->X(start.state));
    const int top = *view->RowTop(txd1);
    for (int y = top + 5; y < top + LogicWaveView::kRowHeight - 5; ++y)
        EXPECT_EQ(image.pixelColor(x, y), LogicWaveView::kWaveColour) << y;
    // High before the start bit, low after it.
    EXPECT_EQ(image.pixelColor(x - 8, top + 4), LogicWaveView::kWaveColour);
    EXPECT_EQ(image.pixelColor(x + 8, top + LogicWaveView::kRowHeight - 5),
              LogicWaveView::kWaveColour);
    EXPECT_NE(image.pixelColor(x + 8, top + 4), LogicWaveView::kWaveColour);

    analyser->SetCursors(start.state, bit0.state);
    EXPECT_TRUE(analyser->CursorText().endsWith(QStringLiteral("B-A: 52.000 µs (19.231 kHz)")))
        << analyser->CursorText().toStdString();
}

TEST_F(LogicAnalyser, ExportsAVcdThatSigrokDecodes) {
    RecordProgram(QStringLiteral("P91,P5"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.vcd"));
    ASSERT_TRUE(analyser->ExportVcd(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray vcd = file.readAll();
    EXPECT_TRUE(vcd.contains("$timescale 100ps $end")) << vcd.left(300).toStdString();
    EXPECT_TRUE(vcd.contains(" P91 $end"));
    EXPECT_TRUE(vcd.contains(" P53 $end"));
    EXPECT_FALSE(vcd.contains(" P60 $end"));

    const ProcessResult decode =
        // One sample a state (100 ps units, 625 a state) keeps the decoder quick.
        RunProgram("/usr/bin/env",
                   {"sigrok-cli", "-I", "vcd:downsample=625", "-i", path.toStdString(), "-P",
                    "uart:rx=P91:baudrate=19231", "-A", "uart=rx-data"});
    ASSERT_EQ(decode.exitCode, 0) << decode.err;
    EXPECT_EQ(decode.out, "uart-1: 4F\nuart-1: 4B\nuart-1: 0D\nuart-1: 0A\n");
}

TEST_F(LogicAnalyser, KeepsTheNewestEdgesAndSaysWhenOlderOnesWereDropped) {
    analyser->SetEdgeLimit(100);
    RecordProgram(QStringLiteral("all"));
    const EdgeRecording& recording = *analyser->Recorded();
    EXPECT_EQ(recording.Changes().size(), 100u);
    ASSERT_GT(recording.Dropped(), 0u);
    EXPECT_TRUE(analyser->StatusText().contains(
        QStringLiteral("上限 100 個を超えたため、古い変化 %1 個を捨てました")
            .arg(recording.Dropped())))
        << analyser->StatusText().toStdString();
    // The newest are kept: the last byte's frame is there whole.
    EXPECT_TRUE(analyser->DecodedText(SerialPin(1, false)).endsWith(QStringLiteral("0A")));
}

TEST_F(LogicAnalyser, RefusesAListThatNamesNoPin) {
    EXPECT_FALSE(analyser->ChoosePins(QStringLiteral("P5,PZ")));
    EXPECT_TRUE(analyser->StatusText().contains(QStringLiteral("PZ")))
        << analyser->StatusText().toStdString();
    EXPECT_FALSE(cpu->Trace.Attached());
}

} // namespace
