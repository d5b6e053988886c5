#pragma once

#include "core/Notifier.h"
#include "mqtt/MqttSettings.h"
#include "mqtt/ReadingsPublisher.h"

#include <QtPlugin>
#include <memory>

// The window publishes through a plugin it loads only when publishing is configured, so that
// the MQTT client library is never loaded otherwise.
namespace tivrel {

class MqttPublisherFactory {
public:
    virtual ~MqttPublisherFactory() = default;
    // A publisher that tells its user of a broker it cannot reach through `notifier`, which
    // must outlive it.
    virtual std::unique_ptr<ReadingsPublisher> createPublisher(const MqttSettings& settings,
                                                               Notifier& notifier) = 0;
};

// The plugin's file name without the platform's suffix.
inline constexpr const char* kMqttPluginName = "tivrel7-mqtt";

} // namespace tivrel

#define TIVREL_MQTT_PLUGIN_IID "pl.tivrel7.MqttPublisherFactory/1"
Q_DECLARE_INTERFACE(tivrel::MqttPublisherFactory, TIVREL_MQTT_PLUGIN_IID)
