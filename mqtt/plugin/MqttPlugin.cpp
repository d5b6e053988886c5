// The programs' way to the publisher: a Qt plugin, so that the window and the logger load
// libmosquitto only when publishing is configured.
#include "mqtt/MqttPluginInterface.h"
#include "mqtt/MqttPublisher.h"

#include <QObject>

namespace tivrel {

class MqttPlugin : public QObject, public MqttPublisherFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TIVREL_MQTT_PLUGIN_IID)
    Q_INTERFACES(tivrel::MqttPublisherFactory)
public:
    std::unique_ptr<ReadingsPublisher> createPublisher(const MqttSettings& settings,
                                                       Notifier& notifier,
                                                       const std::string& programVersion) override {
        return std::make_unique<MqttPublisher>(settings, notifier, programVersion);
    }
};

} // namespace tivrel

#include "MqttPlugin.moc"
