#include "app/MqttLink.h"

#include "mqtt/MqttNotices.h"
#include "mqtt/MqttPluginInterface.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace tivrel {

namespace {

constexpr int kGoodbyeMs = 2000;

QString configFileText() {
    return QString::fromUtf8(kMqttConfigFileName);
}

void tellOnStandardError(const Notice& notice) {
    const QByteArray line =
        (QStringLiteral("tivrel7: ") + notice.summary + QStringLiteral(": ") + notice.body + u'\n')
            .toLocal8Bit();
    std::fputs(line.constData(), stderr);
}

} // namespace

MqttLink::MqttLink(Notifier& notifier) : notifier_(notifier) {
    const QString app = QCoreApplication::applicationDirPath();
    pluginFolders_ = {app, app + QStringLiteral("/../lib/tivrel7/plugins")};
    QFile file(configFileText());
    if (!file.exists())
        return;
    std::string error;
    if (!file.open(QIODevice::ReadOnly)) {
        error = "nie można odczytać pliku (" + file.errorString().toStdString() + ")";
    } else {
        const MqttConfigText text = parseMqttConfigText(file.read(1 << 16).toStdString());
        error = text.error;
        if (error.empty()) {
            const MqttSettingsResult result = readMqttSettings(text.entries);
            error = result.error;
            settings_ = result.settings;
        }
    }
    if (!error.empty()) {
        const Notice notice = mqttConfigNotice(configFileText(), QString::fromStdString(error));
        tellOnStandardError(notice);
        notifier_.notify(notice);
    }
}

MqttLink::~MqttLink() {
    stop();
}

bool MqttLink::loadPublisher() {
    if (publisher_)
        return true;
    if (!settings_ || loadFailed_)
        return false;
    QString why;
    for (const QString& folder : pluginFolders_) {
        const QString path = QDir(folder).filePath(QString::fromUtf8(kMqttPluginName));
        loader_.setFileName(path);
        if (!QFileInfo::exists(loader_.fileName()))
            continue;
        auto* factory = qobject_cast<MqttPublisherFactory*>(loader_.instance());
        if (!factory) {
            why = loader_.errorString();
            continue;
        }
        publisher_ = factory->createPublisher(*settings_, notifier_);
        return true;
    }
    loadFailed_ = true;
    if (why.isEmpty())
        why =
            QStringLiteral("brak wtyczki %1 (szukano w: %2)")
                .arg(QString::fromUtf8(kMqttPluginName), pluginFolders_.join(QStringLiteral(", ")));
    const Notice notice = mqttConfigNotice(configFileText(), why);
    tellOnStandardError(notice);
    notifier_.notify(notice);
    return false;
}

void MqttLink::deviceConnected(const QString& portName, const QString& identity) {
    if (loadPublisher())
        publisher_->deviceConnected(portName, identity);
}

void MqttLink::frameHandled(const Frame& frame) {
    if (publisher_)
        publisher_->frameHandled(frame, QDateTime::currentDateTime());
}

void MqttLink::deviceOffline() {
    if (publisher_)
        publisher_->deviceOffline();
}

void MqttLink::stop() {
    if (publisher_)
        publisher_->stop(kGoodbyeMs);
}

} // namespace tivrel
