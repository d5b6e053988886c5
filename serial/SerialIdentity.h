#pragma once

#include <QString>

namespace tivrel {

// The serial identity of the device at a path: the name of its link in /dev/serial/by-id (for a
// USB adapter "usb-<maker>_<product>_<serial number>-if00-port0"), which stays the same whichever
// ttyUSB number the adapter gets; empty when no link there leads to the device (a motherboard
// UART, a pseudo-terminal, a missing device). Only links are read; no device is opened. Linux
// only: elsewhere this file is replaced.
QString serialIdentity(const QString& devicePath,
                       const QString& byIdFolder = QStringLiteral("/dev/serial/by-id"));

} // namespace tivrel
