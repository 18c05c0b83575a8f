// Where the tool windows go: inside the screen's available area, off the main window wherever
// the screen has room for that, and back onto a screen when a stored place lies off them all.
// The tests run on two offscreen screens side by side (screens.json): 1920 x 1080 at the left,
// 1024 x 768 at the right.

#include "app_fixture.h"

#include "app/tool_window_placer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace {

// --- The rule on its own ---

struct FitCase {
    const char* what;
    QRect area, frame;
    std::vector<QRect> other;
    QSize size;
    QPoint wanted, expected;
};

const QRect kSmall(0, 0, 1024, 768), kLarge(0, 0, 1920, 1080);
const QSize kMainFrame(615, 440), kRegisters(254, 120);

class FitToolWindowCases : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitToolWindowCases, LandsWhereExpected) {
    const FitCase& c = GetParam();
    const QPoint at = FitToolWindow({c.area, c.frame, c.other, 5}, c.size, c.wanted);
    EXPECT_EQ(at, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Places, FitToolWindowCases,
    ::testing::Values(
        FitCase{"room beside the frame: the wanted place stays",
                kLarge,
                QRect(QPoint(650, 320), kMainFrame),
                {},
                kRegisters,
                QPoint(1270, 320),
                QPoint(1270, 320)},
        FitCase{"frame at the right edge: below it, at the screen's edge nearest the wanted place",
                kSmall,
                QRect(QPoint(409, 100), kMainFrame),
                {},
                kRegisters,
                QPoint(1029, 100),
                QPoint(1024 - 254, 545)},
        FitCase{"left of the frame lies farther than below it",
                kSmall,
                QRect(QPoint(300, 0), kMainFrame),
                {},
                kRegisters,
                QPoint(920, 0),
                QPoint(1024 - 254, 445)},
        FitCase{"no room above or below: left of the frame",
                QRect(0, 0, 1024, 500),
                QRect(QPoint(409, 30), kMainFrame),
                {},
                kRegisters,
                QPoint(1029, 30),
                QPoint(409 - 5 - 254, 30)},
        FitCase{"below the frame is off the screen: above it",
                kSmall,
                QRect(QPoint(200, 328), kMainFrame),
                {},
                QSize(600, 230),
                QPoint(200, 773),
                QPoint(200, 328 - 5 - 230)},
        FitCase{"another tool window in the way: under it",
                kLarge,
                QRect(QPoint(0, 0), kMainFrame),
                {QRect(620, 0, 254, 120)},
                kRegisters,
                QPoint(620, 0),
                QPoint(620, 125)},
        FitCase{"only flush against the frame is there room",
                QRect(0, 0, 869, 440),
                QRect(QPoint(0, 0), kMainFrame),
                {},
                kRegisters,
                QPoint(620, 0),
                QPoint(615, 0)},
        FitCase{"the screen too small: inside it, covering as little of the frame as can be",
                QRect(0, 0, 800, 600),
                QRect(QPoint(90, 80), kMainFrame),
                {},
                kRegisters,
                QPoint(710, 80),
                QPoint(800 - 254, 0)},
        FitCase{"larger than the screen: the title bar stays on it",
                QRect(100, 50, 640, 480),
                QRect(QPoint(100, 50), kMainFrame),
                {},
                QSize(700, 500),
                QPoint(720, 50),
                QPoint(100, 50)}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// --- The main frame's windows on the two screens ---

enum class Spot { Middle, TopLeft, BottomRight };

struct Setting {
    int screen; // 0: 1920 x 1080, 1: 1024 x 768
    Spot spot;
};

class ToolWindowsOnScreen : public AppFixture, public ::testing::WithParamInterface<Setting> {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        const QList<QScreen*> screens = QGuiApplication::screens();
        ASSERT_EQ(screens.size(), 2) << "the offscreen platform runs with tests/app/screens.json";
        Start();
    }
    std::vector<QWidget*> Windows() const {
        return {Frame().Registers()->Window(), Frame().Ports()->Window(),
                Frame().Memory()->Window(), Frame().Disassembly()->Window()};
    }
    // Puts the frame at `spot` of `area` and waits until the window system has moved it.
    void PutFrame(const QRect& area, Spot spot) {
        const QSize size = Frame().frameGeometry().size();
        QPoint at = area.topLeft();
        if (spot == Spot::Middle) at = area.center() - QPoint(size.width(), size.height()) / 2;
        if (spot == Spot::BottomRight)
            at = area.bottomRight() - QPoint(size.width(), size.height()) + QPoint(1, 1);
        Frame().move(at);
        QApplication::processEvents();
    }
    void ShowAll() {
        for (int id : {ID_VIEW_REGISTER, ID_VIEW_PORT, ID_VIEW_MEMORY, ID_VIEW_DISASSEMBLY})
            Command(id).trigger();
        QApplication::processEvents();
    }
};

// Whether a window of `size` fits anywhere in `area` clear of `frame`.
bool RoomOffTheFrame(const QRect& area, const QRect& frame, QSize size) {
    const bool fitsAcross = size.width() <= area.width(), fitsDown = size.height() <= area.height();
    return (fitsDown && (size.width() <= area.right() - frame.right() ||
                         size.width() <= frame.left() - area.left())) ||
           (fitsAcross && (size.height() <= area.bottom() - frame.bottom() ||
                           size.height() <= frame.top() - area.top()));
}

TEST_P(ToolWindowsOnScreen, InsideTheScreenAndOffTheFrameWhereThereIsRoom) {
    const QRect area = QGuiApplication::screens().at(GetParam().screen)->availableGeometry();
    PutFrame(area, GetParam().spot);
    const QRect frame = Frame().frameGeometry();
    ASSERT_TRUE(area.contains(frame));
    ShowAll();

    std::vector<QRect> shown;
    for (QWidget* window : Windows()) {
        const std::string name = window->windowTitle().toStdString();
        ASSERT_TRUE(window->isVisible()) << name;
        const QRect outer = window->frameGeometry();
        EXPECT_TRUE(area.contains(outer)) << name << " at " << outer.x() << "," << outer.y();
        if (RoomOffTheFrame(area, frame, outer.size())) {
            EXPECT_FALSE(outer.intersects(frame)) << name << " covers the main window";
        }
        shown.push_back(outer);
    }
    // The large screen has room for all four beside the frame, none over another.
    if (GetParam().screen == 0) {
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i].intersects(shown[j])) << i << " and " << j;
    }
}

std::string SettingName(const ::testing::TestParamInfo<Setting>& info) {
    const char* const spots[] = {"Middle", "TopLeft", "BottomRight"};
    return std::string(info.param.screen == 0 ? "Large" : "Small") + spots[int(info.param.spot)];
}

INSTANTIATE_TEST_SUITE_P(ScreensAndSpots, ToolWindowsOnScreen,
                         ::testing::Values(Setting{0, Spot::Middle}, Setting{0, Spot::TopLeft},
                                           Setting{0, Spot::BottomRight}, Setting{1, Spot::Middle},
                                           Setting{1, Spot::TopLeft},
                                           Setting{1, Spot::BottomRight}),
                         SettingName);

class StoredPlaces : public ToolWindowsOnScreen {};

// A window hidden where a monitor was, or hanging over a screen's edge, comes back when shown.
TEST_F(StoredPlaces, OffEveryScreenComesBackToItsFirstPlacePartlyOffMovesIn) {
    const QRect small = QGuiApplication::screens().at(1)->availableGeometry();
    PutFrame(small, Spot::TopLeft);
    QWidget* registers = Frame().Registers()->Window();
    Command(ID_VIEW_REGISTER).trigger();
    const QPoint first = registers->pos();
    ASSERT_TRUE(small.contains(registers->frameGeometry()));

    Command(ID_VIEW_REGISTER).trigger();
    registers->move(5000, 3000); // where a third monitor stood
    Command(ID_VIEW_REGISTER).trigger();
    ASSERT_TRUE(registers->isVisible());
    EXPECT_EQ(registers->pos(), first);

    // Over the bottom edge of the small screen: moved up just enough.
    Command(ID_VIEW_REGISTER).trigger();
    registers->move(small.x() + 700, small.bottom() - 50);
    Command(ID_VIEW_REGISTER).trigger();
    const QRect outer = registers->frameGeometry();
    EXPECT_TRUE(small.contains(outer));
    EXPECT_EQ(outer.x(), small.x() + 700);
    EXPECT_EQ(outer.bottom(), small.bottom());

    // Wholly on a screen, also over the frame: the user's choice stays.
    Command(ID_VIEW_REGISTER).trigger();
    registers->move(small.x() + 20, small.y() + 30);
    Command(ID_VIEW_REGISTER).trigger();
    EXPECT_EQ(registers->pos(), QPoint(small.x() + 20, small.y() + 30));
}

} // namespace
