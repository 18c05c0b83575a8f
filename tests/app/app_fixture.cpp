/*
 * Starts the application on a test-controlled clock, loads the demo ROM and drives the pump in 20
 * ms slices.
 */
#include "app_fixture.h"

#include "app/app_settings.h"
#include "app/child_view.h"
#include "board/sc1602_controller.h"
#include "board/ui/wnd_sc1602.h"
#include "core/h83048f.h"


void AppFixture::TearDown() {
    app.reset();
}

void AppFixture::Start() {
    app = std::make_unique<CCorvaneApp>();
    // Pacing reads `now`, and its wait callback advances `now` by the requested milliseconds, so
    // no real time passes.
    app->SetPacing([this] { return now; }, [this](uint32_t ms) { now += ms; });
    ASSERT_TRUE(app->InitInstance());
    ASSERT_NE(app->MainFrame(), nullptr);
    Cpu().MaximumSpeed = true;
}

void AppFixture::LoadDemo() {
    ASSERT_TRUE(Frame().LoadRom(QStringLiteral(DEMO_MOT)));
}

void AppFixture::RunSlices(int count) {
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(app->PumpPass());
        // Advancing `now` by 20 lets pacing see 20 ms between passes.
        now += 20;
    }
}

uint8_t AppFixture::Io(uint8_t low) const {
    return Cpu().IoByte(low);
}

std::string AppFixture::LcdLine(int line) const {
    return LcdLineText(Frame().View()->Lcd()->Lcd(), line);
}
