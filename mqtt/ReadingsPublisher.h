#pragma once

#include "core/link/Frame.h"

#include <QDateTime>
#include <QString>

// Where a program hands its readings for publishing, whatever carries them. Every call returns
// at once: a broker that is slow, down or refusing never holds up a frame or a log row.
namespace tivrel {

class ReadingsPublisher {
public:
    virtual ~ReadingsPublisher() = default;
    // The port is open: `portName` as the user gave it, `identity` the adapter's serial identity
    // (its /dev/serial/by-id name, empty when it has none). The first call names the device the
    // readings are published under and starts publishing; a call for another device moves there.
    virtual void deviceConnected(const QString& portName, const QString& identity) = 0;
    // A valid frame has been handled at `at`: the device is online, and its state goes out (at
    // most one a second: a later frame within the second replaces one not yet sent).
    virtual void frameHandled(const Frame& frame, const QDateTime& at) = 0;
    // The device is gone, silent or disconnected: offline until the next valid frame.
    virtual void deviceOffline() = 0;
    // The end: what waits goes out, then "offline", then the connection closes; waits at most
    // `waitMs` for the broker to have it.
    virtual void stop(int waitMs) = 0;
};

} // namespace tivrel
