#pragma once

#include "mqtt/MqttMessage.h"
#include "mqtt/MqttSettings.h"

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class QObject;

namespace tivrel {

// One client connection to the broker over libmosquitto. All network work (the client library's
// loop, and connecting again after a failure at pauses growing to a few seconds) runs in a
// thread of its own; what happens there reaches the owner as queued calls on `receiver`, so the
// handlers run in the owner's thread. Publishing only hands a message to that thread: nothing
// the owner calls waits for the network, except finish(), and that for a bounded time.
class MqttConnection {
public:
    struct Handlers {
        std::function<void()> connected; // the broker took the login
        // A connection attempt failed, the broker refused the login (`refused`), or the
        // connection was lost; `why` as the library or the broker says it.
        std::function<void(const QString& why, bool refused)> failed;
        std::function<void()> written; // a message handed over has been written out
    };

    // The broker publishes "offline" (retained) to `willTopic` when the connection ends without
    // a goodbye: the program was killed, or the machine went away.
    MqttConnection(const MqttSettings& settings, const std::string& willTopic, QObject* receiver,
                   Handlers handlers);
    ~MqttConnection(); // finish(0, 0) unless finished
    MqttConnection(const MqttConnection&) = delete;
    MqttConnection& operator=(const MqttConnection&) = delete;

    // What the library refused of the settings (a TLS file it cannot use); nothing runs then.
    const QString& setUpError() const { return setUpError_; }
    // False when the library did not take the message (no connection now).
    bool publish(const MqttMessage& message);
    // Says goodbye after what was handed over, taking at most `drainMs` for it, and ends. The
    // owner waits at most `waitMs` (plus a little) for that; a thread still busy then finishes
    // on its own. No handler runs after this call.
    void finish(int drainMs, int waitMs);

    // What the connection's thread shares with its owner; its own business.
    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    QString setUpError_;
    bool finished_ = false;
};

} // namespace tivrel
