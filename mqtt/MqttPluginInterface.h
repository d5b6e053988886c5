#pragma once

#include "core/Notifier.h"
#include "mqtt/MqttSettings.h"
#include "mqtt/ReadingsPublisher.h"

#include <QtPlugin>
#include <memory>
#include <string>

// The window and the logger publish through a plugin they load only when publishing is
// configured, so that the MQTT client library is never loaded otherwise (MqttPluginLoader.h).
namespace tivrel {

class MqttPublisherFactory {
public:
    virtual ~MqttPublisherFactory() = default;
    // A publisher that tells its user of a broker it cannot reach through `notifier`, which
    // must outlive it. `programVersion` is the loading program's, for Home Assistant's device
    // info: the program that publishes names itself, whichever build the plugin came from.
    virtual std::unique_ptr<ReadingsPublisher>
    createPublisher(const MqttSettings& settings, Notifier& notifier,
                    const std::string& programVersion) = 0;
};

// The plugin's file name without the platform's suffix.
inline constexpr const char* kMqttPluginName = "tivrel7-mqtt";

} // namespace tivrel

// The number changes with the factory's signature: a plugin of the old one is refused, not called.
#define TIVREL_MQTT_PLUGIN_IID "pl.tivrel7.MqttPublisherFactory/2"
Q_DECLARE_INTERFACE(tivrel::MqttPublisherFactory, TIVREL_MQTT_PLUGIN_IID)
