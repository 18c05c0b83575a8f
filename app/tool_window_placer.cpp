#include "app/tool_window_placer.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <tuple>

namespace {

qint64 Covered(const QRect& window, const QRect& other) {
    const QRect common = window.intersected(other);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// Moves a window of `size` at `at` into `area`; one larger than the area keeps its top-left
// corner, and with it the title bar, inside.
QPoint Clamp(QPoint at, QSize size, const QRect& area) {
    return QPoint(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())),
                  std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height())));
}

std::vector<QRect> ScreenAreas() {
    std::vector<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.push_back(screen->availableGeometry());
    return areas;
}

} // namespace

QPoint FitToolWindow(const ToolWindowSpace& space, QSize size, QPoint wanted) {
    // A window clear of the main window lies wholly left, right, above or below it; clear of
    // another window likewise. So the corners worth trying are the wanted one and those that
    // put the window against an edge of the main window, of another window or of the area, a
    // gap apart where there is room and flush where there is not.
    const QRect& frame = space.mainFrame;
    const int gap = space.gap, w = size.width(), h = size.height();
    std::vector<int> xs{wanted.x(),        frame.right() + 1 + gap,
                        frame.right() + 1, frame.left() - gap - w,
                        frame.left() - w,  frame.left(),
                        space.area.left(), space.area.right() + 1 - w};
    std::vector<int> ys{wanted.y(),         frame.bottom() + 1 + gap,
                        frame.bottom() + 1, frame.top() - gap - h,
                        frame.top() - h,    frame.top(),
                        space.area.top(),   space.area.bottom() + 1 - h};
    for (const QRect& other : space.other) {
        xs.insert(xs.end(), {other.right() + 1 + gap, other.left() - gap - w, other.left()});
        ys.insert(ys.end(), {other.bottom() + 1 + gap, other.top() - gap - h, other.top()});
    }

    // What covers least of the main window, then of the other windows, then keeps the gap to
    // them best, then lies nearest.
    using Cost = std::tuple<qint64, qint64, qint64, int>;
    auto cost = [&](QPoint at) {
        const QRect window(at, size);
        const QRect spaced = window.adjusted(-gap, -gap, gap, gap);
        qint64 others = 0, crowding = Covered(spaced, frame);
        for (const QRect& other : space.other) {
            others += Covered(window, other);
            crowding += Covered(spaced, other);
        }
        return Cost{Covered(window, frame), others, crowding, (at - wanted).manhattanLength()};
    };
    QPoint best = Clamp(wanted, size, space.area);
    Cost bestCost = cost(best);
    for (int x : xs) {
        for (int y : ys) {
            const QPoint at = Clamp(QPoint(x, y), size, space.area);
            const Cost atCost = cost(at);
            if (atCost < bestCost) {
                best = at;
                bestCost = atCost;
            }
        }
    }
    return best;
}

ToolWindowPlacer::ToolWindowPlacer(QWidget* mainFrame, int gap)
    : QObject(mainFrame), mainFrame_(mainFrame), gap_(gap) {}

void ToolWindowPlacer::Manage(QWidget* window, std::function<QPoint()> wanted) {
    windows_.push_back(Managed{window, std::move(wanted), false});
    window->installEventFilter(this);
}

void ToolWindowPlacer::Forget(QWidget* window) {
    window->removeEventFilter(this);
    std::erase_if(windows_, [window](const Managed& managed) { return managed.window == window; });
}

QSize ToolWindowPlacer::OuterSize(const QWidget* window) const {
    const QSize outer = window->frameGeometry().size();
    if (outer != window->size()) return outer;
    // Not shown yet, so without decorations: the window system gives it the main window's.
    return window->size() + (mainFrame_->frameGeometry().size() - mainFrame_->size());
}

bool ToolWindowPlacer::eventFilter(QObject* watched, QEvent* event) {
    // A window is moved on its show event, before the window system shows it.
    if (event->type() == QEvent::Show) {
        for (Managed& managed : windows_)
            if (managed.window == watched) Place(managed);
    }
    return QObject::eventFilter(watched, event);
}

void ToolWindowPlacer::Place(Managed& managed) {
    QWidget* window = managed.window;
    const QSize size = OuterSize(window);
    const std::vector<QRect> areas = ScreenAreas();
    if (areas.empty()) return;

    if (managed.placed) {
        const QRect now(window->pos(), size);
        if (std::any_of(areas.begin(), areas.end(),
                        [&now](const QRect& area) { return area.contains(now); }))
            return;
        // Partly on a screen: back onto the one it covers most.
        auto most = std::max_element(areas.begin(), areas.end(), [&now](auto& a, auto& b) {
            return Covered(now, a) < Covered(now, b);
        });
        if (Covered(now, *most) > 0) {
            window->move(Clamp(now.topLeft(), size, *most));
            return;
        }
        // On no screen at all: placed as at its first show, beside the main window.
    }
    managed.placed = true;

    ToolWindowSpace space;
    space.mainFrame = mainFrame_->frameGeometry();
    space.gap = gap_;
    for (const Managed& other : windows_)
        if (other.window != window && other.window->isVisible())
            space.other.push_back(QRect(other.window->pos(), OuterSize(other.window)));
    const QPoint wanted = managed.wanted();

    // The wanted place may lie on another screen beside the main window's.
    const QRect there(wanted, size);
    const bool coversNothing =
        !there.intersects(space.mainFrame) &&
        std::none_of(space.other.begin(), space.other.end(),
                     [&there](const QRect& other) { return there.intersects(other); });
    if (coversNothing && std::any_of(areas.begin(), areas.end(), [&there](const QRect& area) {
            return area.contains(there);
        })) {
        window->move(wanted);
        return;
    }
    const QScreen* screen = QGuiApplication::screenAt(space.mainFrame.center());
    if (!screen) screen = mainFrame_->screen();
    space.area = screen->availableGeometry();
    window->move(FitToolWindow(space, size, wanted));
}
