#pragma once

#include "core/Notifier.h"
#include "mqtt/MqttPluginLoader.h"
#include "mqtt/MqttSettings.h"
#include "mqtt/ReadingsPublisher.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The window's readings published over MQTT, when `tivrel7-mqtt.conf` in the working folder
// asks for it. Without that file nothing is read or loaded. With it, the publisher is a plugin
// loaded at the first connection to the device, so that the window never loads the MQTT client
// library otherwise. A file that cannot be used is told (naming the key) and publishing stays
// off; the window works as ever.
namespace tivrel {

inline constexpr const char* kMqttConfigFileName = "tivrel7-mqtt.conf";

class MqttLink {
public:
    // Reads the configuration file from the working folder, when there is one.
    explicit MqttLink(Notifier& notifier);
    ~MqttLink();
    MqttLink(const MqttLink&) = delete;
    MqttLink& operator=(const MqttLink&) = delete;

    // Where the plugin is looked for, in order: by default beside the program and in the
    // package's folder relative to it (../lib/tivrel7/plugins), which a build has too.
    void setPluginFolders(const QStringList& folders) { plugin_.setFolders(folders); }
    bool configured() const { return settings_.has_value(); }
    bool pluginLoaded() const { return plugin_.loaded(); }

    void deviceConnected(const QString& portName, const QString& identity);
    void frameHandled(const Frame& frame);
    void deviceOffline();
    // The window closes: the last messages go out, waiting a moment at most.
    void stop();

private:
    bool loadPublisher();

    Notifier& notifier_;
    std::optional<MqttSettings> settings_;
    MqttPluginLoader plugin_;
    std::unique_ptr<ReadingsPublisher> publisher_;
    bool loadFailed_ = false;
};

} // namespace tivrel
