#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Keeping the window within reach: a window whose title bar cannot be seen cannot be moved,
// and one that opens off every screen looks as if the program never started.
namespace tivrel {

// The strip at the top of the window's frame that the user drags it by.
inline constexpr int kTitleBarHeight = 20;
// How much of the title bar's width a screen must show for the user to take hold of it; of its
// height, half.
inline constexpr int kTitleBarGrip = 40;

// Whether some screen shows a piece of the title bar at least a grip wide and half its height.
bool titleBarOnAScreen(const QRect& frame, const QList<QRect>& screens);

// Where a window whose frame would stand at `frame` is put, given the screens' usable areas
// (the primary first) and the place a first start centres it at. A title bar on no screen
// goes to the centred place. Then, on the screen that holds the title bar (or else most of the
// window, or else the primary), a top above the screen's top becomes that top, and a window
// whose title bar is still on no screen is brought in sideways onto that screen.
QPoint reachablePosition(QRect frame, const QList<QRect>& screens, QPoint centred);

} // namespace tivrel
