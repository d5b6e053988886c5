/*
 * Reads the MQTT configuration file at construction and creates the publisher through the plugin
 * loader only when a device first connects. A configuration error or a load failure is written to
 * stderr and also sent to the notifier. After one failed load, loadFailed_ prevents further
 * attempts. frameHandled, deviceOffline and stop do nothing until a publisher exists, so only
 * deviceConnected can create one.
 */
#include "app/MqttLink.h"

#include "mqtt/MqttNotices.h"

#include <QDateTime>
#include <QFile>
#include <cstdio>

#ifndef TIVREL_VERSION
// Used when the build defines no version; the text is passed to the publisher.
#define TIVREL_VERSION "?"
#endif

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

MqttLink::MqttLink(Notifier& notifier) : notifier_(notifier), plugin_(defaultMqttPluginFolders()) {
    QFile file(configFileText());
    // Without the file settings_ stays empty, so loadPublisher always returns false.
    if (!file.exists())
        return;
    std::string error;
    if (!file.open(QIODevice::ReadOnly)) {
        error = "nie można odczytać pliku (" + file.errorString().toStdString() + ")";
    } else {
        // At most 65536 bytes are read and parsed.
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
    publisher_ = plugin_.createPublisher(*settings_, notifier_, TIVREL_VERSION, &why);
    if (publisher_)
        return true;
    // Set so that later connections neither retry the load nor repeat the notice.
    loadFailed_ = true;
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
    // kGoodbyeMs, 2000 ms, is the longest the publisher is given for its last messages.
    if (publisher_)
        publisher_->stop(kGoodbyeMs);
}

} // namespace tivrel
