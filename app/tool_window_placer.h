#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <vector>

class QWidget;

// Where a tool window goes on a screen: fully inside the screen's available area, clear of the
// main window where the area has room, and clear of the other tool windows where it can be.
struct ToolWindowSpace {
    QRect area;               // the screen's available area
    QRect mainFrame;          // the main window's outer rectangle, decorations included
    std::vector<QRect> other; // the outer rectangles of the tool windows already shown
    int gap = 0;              // the distance kept from the main window and the other windows
};

// The top-left corner of the outer frame for a window of outer size `size` that would like to
// stand at `wanted`. The wanted place stays when it is inside the area and covers nothing. Else
// the window goes where it covers least of the main window, then least of the other tool
// windows, then lies nearest the wanted place. A window larger than the area keeps its title
// bar on the screen.
QPoint FitToolWindow(const ToolWindowSpace& space, QSize size, QPoint wanted);

// Places every tool window of the main window as it is shown. At its first show a window goes
// to the place its rule wants, fitted to the main window's screen; from then on it stays where
// the user puts it, unless it is no longer wholly on a screen (a monitor removed, a resolution
// lowered): then it moves back onto the screen it still touches, or, on none, it is placed as
// at its first show.
class ToolWindowPlacer : public QObject {
  public:
    // `gap`: the distance kept from the main window and between the tool windows.
    ToolWindowPlacer(QWidget* mainFrame, int gap);

    // Puts `window` under the placer: `wanted` says where the window's outer frame would go
    // beside the main window as it stands at the moment of the call.
    void Manage(QWidget* window, std::function<QPoint()> wanted);
    void Forget(QWidget* window);

    // The outer size of a window, with the window system's decorations estimated from the main
    // window's for one that has never been shown.
    QSize OuterSize(const QWidget* window) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Managed {
        QWidget* window;
        std::function<QPoint()> wanted;
        bool placed;
    };
    void Place(Managed& managed);

    QWidget* mainFrame_;
    int gap_;
    std::vector<Managed> windows_;
};
