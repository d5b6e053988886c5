#pragma once

#include "core/Notifier.h"
#include "mqtt/Discovery.h"
#include "mqtt/MqttSettings.h"
#include "mqtt/OutgoingQueue.h"
#include "mqtt/ReadingsPublisher.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>

namespace tivrel {

class MqttConnection;

// Publishes a device's readings to an MQTT broker: the state of each valid frame (at most one a
// second), the device's availability, and Home Assistant's discovery configs, all retained;
// nothing is ever subscribed to or received. It lives in the owner's thread and never waits for
// the network: messages wait in a small queue while the broker is away (only the latest of each
// topic), and after each connection the configs, the availability and the latest state go out
// again, so a broker that was restarted without its store has them at once. A broker that cannot
// be reached or refuses the login is told once, and its return once.
class MqttPublisher : public QObject, public ReadingsPublisher {
    Q_OBJECT
public:
    static constexpr int kStateIntervalMs = 1000;
    static constexpr std::size_t kQueueCapacity = 32;
    static constexpr int kMostInFlight = 8; // handed to the library and not yet written

    // `version`: the program's, for the device info. `notifier` must outlive the publisher.
    MqttPublisher(MqttSettings settings, Notifier& notifier, std::string version,
                  QObject* parent = nullptr);
    ~MqttPublisher() override;

    void deviceConnected(const QString& portName, const QString& identity) override;
    void frameHandled(const Frame& frame, const QDateTime& at) override;
    void deviceOffline() override;
    void stop(int waitMs) override;

    // Messages that never went out because a later one of their topic, or the queue's bound,
    // took their place.
    long dropped() const { return queue_.dropped(); }
    bool connected() const { return connected_; }

private:
    void start(const std::string& deviceId);
    void onConnected();
    void onFailed(const QString& why, bool refused);
    void onWritten();
    void put(MqttMessage message);
    void flush();
    void sendState();
    void sendAvailability();
    QString brokerText() const;

    MqttSettings settings_;
    Notifier& notifier_;
    std::string version_;
    std::optional<MqttTopics> topics_;
    std::unique_ptr<MqttConnection> connection_;
    OutgoingQueue queue_{kQueueCapacity};
    bool connected_ = false;
    int inFlight_ = 0;
    bool online_ = false;
    bool stopped_ = false;
    bool failureTold_ = false;
    std::optional<MqttMessage> lastState_; // sent or waiting; sent again after a reconnection
    bool stateWaiting_ = false;            // lastState_ waits for its second
    QElapsedTimer sinceState_;
    QTimer stateTimer_;
};

} // namespace tivrel
