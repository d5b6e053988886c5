#pragma once

#include "core/Notifier.h"

#include <QString>

// What the user is told when the device vanishes or comes back, and when its readings stop or
// come again: the same words from the window and from the logger.
namespace tivrel {

Notice deviceLostNotice(const QString& port);
Notice deviceBackNotice(const QString& port);
Notice readingsStaleNotice(const QString& port, int staleAfterMs);
// No valid frame at all since the port was opened: the port is likely not the device's. The
// port names the device opened; the window's port list is where another one is chosen.
Notice silentPortNotice(const QString& port, int staleAfterMs);
Notice readingsLiveNotice(const QString& port);

// The port as the user knows it, with the device it stands for when that differs:
// "COM3 (/dev/ttyUSB0)".
QString portForNotice(const QString& portName, const QString& device);

} // namespace tivrel
