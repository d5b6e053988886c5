#pragma once

#include <QByteArray>
#include <string>

namespace tivrel {

// One message to publish. Everything the program publishes is retained: a subscriber that comes
// later (Home Assistant after a restart) gets the latest of each topic at once.
struct MqttMessage {
    std::string topic;
    QByteArray payload;

    bool operator==(const MqttMessage&) const = default;
};

} // namespace tivrel
