#pragma once

#include "core/Notifier.h"
#include "mqtt/MqttSettings.h"
#include "mqtt/ReadingsPublisher.h"

#include <QPluginLoader>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

// The publisher as the plugin tivrel7-mqtt makes it. A program that publishes only through this
// loads the MQTT client library (and the TLS libraries that come with it) only when publishing
// is configured; otherwise it never maps them.
namespace tivrel {

// Where a program looks for the plugin, in order: beside itself, and in the package's plugins
// folder relative to it (../lib/tivrel7/plugins: /usr/lib/tivrel7/plugins for /usr/bin). The
// build tree has the package's layout: the plugin is built into lib/tivrel7/plugins, which is
// ../lib/tivrel7/plugins from the window's folder and the logger's alike. Needs the program's
// QCoreApplication.
QStringList defaultMqttPluginFolders();

class MqttPluginLoader {
public:
    explicit MqttPluginLoader(QStringList folders) : folders_(std::move(folders)) {}

    void setFolders(const QStringList& folders) { folders_ = folders; }
    const QStringList& folders() const { return folders_; }
    bool loaded() const { return loader_.isLoaded(); }

    // The publisher made by the plugin in the first folder whose plugin loads; `programVersion`
    // is what it tells Home Assistant the software is. Without a plugin that loads, nothing,
    // and `why` says what is missing, in the user's words: the plugin and the folders looked in,
    // or the loader's reason for the last plugin that was found but could not be used.
    std::unique_ptr<ReadingsPublisher> createPublisher(const MqttSettings& settings,
                                                       Notifier& notifier,
                                                       const std::string& programVersion,
                                                       QString* why);

private:
    QStringList folders_;
    QPluginLoader loader_; // the plugin stays loaded while its publisher lives
};

} // namespace tivrel
