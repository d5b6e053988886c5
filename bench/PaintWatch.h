#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace tivrel::bench {

// When a new top-level window appeared and when it was first painted whole, in milliseconds from
// a given start.
struct FirstPaint {
    unsigned long window = 0;
    double mappedMs = 0;
    double paintedMs = 0;
};

// An X client of its own, outside the measured program, that sees the program's window come:
// the map (MapNotify on the screen's root), then what the program draws into it (XDamage). The
// window counts as painted when the areas drawn since its map cover the whole of it, whatever
// the pieces: the moment the user sees all of it, not the moment the program is asked to draw.
class PaintWatch {
public:
    PaintWatch();
    ~PaintWatch();
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    // False, saying why in `error`, without the display or the DAMAGE extension.
    bool open(const std::string& display, std::string& error);

    // Forgets every window seen so far; the next window mapped is the one waitForPaint() waits
    // for. Call it before starting the program.
    void expectNewWindow();
    // Waits up to `timeout` for the next window mapped and its first whole paint.
    std::optional<FirstPaint> waitForPaint(std::chrono::steady_clock::time_point start,
                                           std::chrono::milliseconds timeout);
    // Asks a window to close as its close button would (WM_DELETE_WINDOW).
    void askToClose(unsigned long window);
    // Puts the pointer in the screen's corner, over no window.
    void movePointerAway();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tivrel::bench
