// The window's way to the publisher: a Qt plugin, so that the window loads libmosquitto only
// when publishing is configured.
#include "mqtt/MqttPluginInterface.h"
#include "mqtt/MqttPublisher.h"

#include <QObject>

#ifndef TIVREL_VERSION
#define TIVREL_VERSION "?"
#endif

namespace tivrel {

class MqttPlugin : public QObject, public MqttPublisherFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TIVREL_MQTT_PLUGIN_IID)
    Q_INTERFACES(tivrel::MqttPublisherFactory)
public:
    std::unique_ptr<ReadingsPublisher> createPublisher(const MqttSettings& settings,
                                                       Notifier& notifier) override {
        return std::make_unique<MqttPublisher>(settings, notifier, TIVREL_VERSION);
    }
};

} // namespace tivrel

#include "MqttPlugin.moc"
