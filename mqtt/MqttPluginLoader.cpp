#include "mqtt/MqttPluginLoader.h"

#include "mqtt/MqttPluginInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tivrel {

QStringList defaultMqttPluginFolders() {
    const QString program = QCoreApplication::applicationDirPath();
    // Named as the user knows it: /usr/lib/tivrel7/plugins, not /usr/bin/../lib/...
    return {program, QDir::cleanPath(program + QStringLiteral("/../lib/tivrel7/plugins"))};
}

std::unique_ptr<ReadingsPublisher>
MqttPluginLoader::createPublisher(const MqttSettings& settings, Notifier& notifier,
                                  const std::string& programVersion, QString* why) {
    QString failure;
    for (const QString& folder : folders_) {
        loader_.setFileName(QDir(folder).filePath(QString::fromUtf8(kMqttPluginName)));
        // The loader adds the platform's suffix when it finds the file; otherwise there is none.
        if (!QFileInfo::exists(loader_.fileName()))
            continue;
        QObject* plugin = loader_.instance();
        auto* factory = qobject_cast<MqttPublisherFactory*>(plugin);
        if (!factory) {
            // A plugin of another version of the program makes publishers another way.
            failure = plugin ? QStringLiteral("%1 to wtyczka innej wersji programu")
                                   .arg(QDir::toNativeSeparators(loader_.fileName()))
                             : loader_.errorString();
            continue;
        }
        return factory->createPublisher(settings, notifier, programVersion);
    }
    if (failure.isEmpty())
        failure = QStringLiteral("brak wtyczki %1 (szukano w: %2)")
                      .arg(QString::fromUtf8(kMqttPluginName), folders_.join(QStringLiteral(", ")));
    if (why)
        *why = failure;
    return nullptr;
}

} // namespace tivrel
