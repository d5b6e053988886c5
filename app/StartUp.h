#pragma once

#include "app/WindowOptions.h"

#include <QString>
#include <optional>

class TForm1;

// What the window program does around the window at its start.
namespace tivrel {

// Makes the folder the options name the working folder, creating it when missing. Nothing
// happens without such an option. The reason, in the user's words, when it cannot be done.
std::optional<QString> enterWorkingFolder(const WindowOptions& options);

// Switches on and ticks the logging box as the options ask, once the window is up, as the
// user's clicks would.
void applyStartActions(TForm1& form, const WindowOptions& options);

// While it lives, a Qt application that cannot open its window (no display, no platform
// plugin) ends the program with one line on standard error and status 1, instead of Qt's
// messages and an abort. Other messages meanwhile are passed on when it goes.
class NoDisplayGuard {
public:
    NoDisplayGuard();
    ~NoDisplayGuard();
    NoDisplayGuard(const NoDisplayGuard&) = delete;
    NoDisplayGuard& operator=(const NoDisplayGuard&) = delete;
};

} // namespace tivrel
