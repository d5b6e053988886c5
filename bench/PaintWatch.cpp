/*
 * Watches, from an X connection of its own, for a new top-level window to be created, mapped and
 * then drawn over its whole area. open() connects and asks for the root's substructure events.
 * expectNewWindow() throws away pending events and the damage watches of earlier windows.
 * waitForPaint() then puts a damage watch on each new child of the root, fixes on the first of
 * them to be mapped, and unions its damage rectangles until they cover the window's size. Every
 * method after open() uses state_ without checking it, so open() must have succeeded first.
 */
#include "bench/PaintWatch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <map>
#include <poll.h>

namespace tivrel::bench {

struct PaintWatch::State {
    Display* display = nullptr;
    Window root = 0;
    // The extension's first event number; damage events arrive as this plus XDamageNotify.
    int damageEvent = 0;
    // Every top-level window created since expectNewWindow(), with its damage watch, which
    // begins before the window can be drawn into.
    std::map<Window, Damage> created;
};

namespace {

// A window the watch follows may be gone by the time a request about it arrives.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

PaintWatch::PaintWatch() = default;

bool PaintWatch::open(const std::string& display, std::string& error) {
    state_ = std::make_unique<State>();
    state_->display = XOpenDisplay(display.c_str());
    if (!state_->display) {
        error = "cannot open display " + display;
        return false;
    }
    int damageError = 0;
    if (!XDamageQueryExtension(state_->display, &state_->damageEvent, &damageError)) {
        error = "the X server has no DAMAGE extension";
        return false;
    }
    // The handler is for the whole process: an X error about a window that is already gone is
    // dropped rather than going to Xlib's default handler, which ends the program.
    XSetErrorHandler(ignoreErrors);
    state_->root = DefaultRootWindow(state_->display);
    // SubstructureNotifyMask on the root brings CreateNotify and MapNotify for every top-level
    // window.
    XSelectInput(state_->display, state_->root, SubstructureNotifyMask);
    // The sync makes the server apply the selection before open() returns, so no window created
    // afterwards is missed.
    XSync(state_->display, False);
    return true;
}

PaintWatch::~PaintWatch() {
    if (state_ && state_->display)
        XCloseDisplay(state_->display);
}

void PaintWatch::expectNewWindow() {
    Display* display = state_->display;
    // The sync and drain discard events queued before this call, so a window created earlier is
    // never taken for the new one.
    XSync(display, False);
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
    }
    // Each watch is destroyed on the server before the map forgets it.
    for (const auto& [window, damage] : state_->created)
        XDamageDestroy(display, damage);
    state_->created.clear();
    XSync(display, False);
}

std::optional<FirstPaint> PaintWatch::waitForPaint(std::chrono::steady_clock::time_point start,
                                                   std::chrono::milliseconds timeout) {
    Display* display = state_->display;
    const auto deadline = start + timeout;
    FirstPaint paint;
    // Collects the damaged areas of the chosen window; it is created fresh on each call and
    // destroyed at the end.
    Region drawn = XCreateRegion();
    int width = 0, height = 0;
    std::optional<FirstPaint> result;
    while (!result && std::chrono::steady_clock::now() < deadline) {
        // With nothing queued, this waits on the connection for at most 50 ms, so the deadline is
        // checked at least that often.
        if (!XPending(display)) {
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            ::poll(&connection, 1, 50);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify && event.xcreatewindow.parent == state_->root) {
            const Window window = event.xcreatewindow.window;
            // The watch starts at creation, before the map, so nothing drawn after the map goes
            // unseen. Raw rectangles report each drawn piece as it happens.
            state_->created[window] = XDamageCreate(display, window, XDamageReportRawRectangles);
        } else if (event.type == MapNotify && paint.window == 0 &&
                   state_->created.contains(event.xmap.window)) {
            // Only the first mapped window among those created is taken; later maps are ignored
            // because paint.window is then set.
            paint.window = event.xmap.window;
            paint.mappedMs = millisecondsSince(start);
            XWindowAttributes attributes;
            // If the window is gone, width stays 0, the check below never passes, and the call
            // ends only at the deadline with no result.
            if (XGetWindowAttributes(display, paint.window, &attributes)) {
                width = attributes.width;
                height = attributes.height;
            }
        } else if (event.type == state_->damageEvent + XDamageNotify) {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            // Damage to other windows, and any damage before the map while paint.window is still
            // 0, is skipped.
            if (damage.drawable != paint.window)
                continue;
            XRectangle area{damage.area.x, damage.area.y, damage.area.width, damage.area.height};
            XUnionRectWithRegion(&area, drawn, drawn);
            // For example, a 400 x 300 window drawn as 400 x 150 at y 0 and then 400 x 150 at y
            // 150: after the first piece the window is only partly in the region; after the second
            // it is wholly in, and the paint time is taken.
            if (width > 0 && XRectInRegion(drawn, 0, 0, static_cast<unsigned>(width),
                                           static_cast<unsigned>(height)) == RectangleIn) {
                paint.paintedMs = millisecondsSince(start);
                result = paint;
            }
        }
    }
    XDestroyRegion(drawn);
    return result;
}

void PaintWatch::askToClose(unsigned long window) {
    Display* display = state_->display;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    // Sent straight to the window, bypassing the window manager; with no event mask, X delivers it
    // to the client that created the window.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

void PaintWatch::movePointerAway() {
    Display* display = state_->display;
    const Screen* screen = DefaultScreenOfDisplay(display);
    // The absolute position in the root: the bottom-right pixel, for example 1023, 767 on a 1024 x
    // 768 screen.
    XWarpPointer(display, 0, state_->root, 0, 0, 0, 0, WidthOfScreen(screen) - 1,
                 HeightOfScreen(screen) - 1);
    XSync(display, False);
}

} // namespace tivrel::bench
