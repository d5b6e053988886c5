#include "app/WindowPlacement.h"

#include <algorithm>

namespace tivrel {

namespace {

QRect titleBar(const QRect& frame) {
    return {frame.left(), frame.top(), frame.width(), kTitleBarHeight};
}

bool shows(const QRect& screen, const QRect& bar) {
    const QRect piece = screen.intersected(bar);
    return !piece.isEmpty() && piece.width() >= std::min(kTitleBarGrip, bar.width()) &&
           piece.height() >= kTitleBarHeight / 2;
}

qint64 overlap(const QRect& screen, const QRect& area) {
    const QRect piece = screen.intersected(area);
    return piece.isEmpty() ? 0 : qint64(piece.width()) * piece.height();
}

// The screen holding most of the title bar, else most of the window, else the primary.
QRect screenOf(const QRect& frame, const QList<QRect>& screens) {
    for (const QRect& area : {titleBar(frame), frame}) {
        const auto most =
            std::max_element(screens.begin(), screens.end(), [&](const QRect& a, const QRect& b) {
                return overlap(a, area) < overlap(b, area);
            });
        if (overlap(*most, area) > 0)
            return *most;
    }
    return screens.constFirst();
}

} // namespace

bool titleBarOnAScreen(const QRect& frame, const QList<QRect>& screens) {
    const QRect bar = titleBar(frame);
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QRect& screen) { return shows(screen, bar); });
}

QPoint reachablePosition(QRect frame, const QList<QRect>& screens, QPoint centred) {
    if (screens.isEmpty())
        return frame.topLeft();
    if (!titleBarOnAScreen(frame, screens))
        frame.moveTopLeft(centred);
    const QRect screen = screenOf(frame, screens);
    if (frame.top() < screen.top())
        frame.moveTop(screen.top());
    if (!titleBarOnAScreen(frame, screens)) {
        // As far in as the screen allows; a window wider than the screen keeps its left edge
        // on it.
        const int rightmost = std::max(screen.left(), screen.right() + 1 - frame.width());
        frame.moveLeft(std::clamp(frame.left(), screen.left(), rightmost));
    }
    return frame.topLeft();
}

} // namespace tivrel
