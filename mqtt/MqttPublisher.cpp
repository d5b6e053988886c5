/*
 * Turns the calls a program makes for a device into retained MQTT messages on one MqttConnection
 * per device. start builds the topics and the connection. frameHandled and deviceOffline feed the
 * state and availability through put into the OutgoingQueue, and flush hands queued messages to
 * the connection only while connected_ is set and fewer than kMostInFlight are unwritten. The
 * connection's handlers drive the rest: onConnected queues discovery, availability and the latest
 * state again, onWritten frees an in-flight slot and flushes, and onFailed halts flushing and
 * notifies once until onConnected clears failureTold_. After stop, the device calls and
 * onConnected do nothing.
 */
#include "mqtt/MqttPublisher.h"

#include "mqtt/DeviceId.h"
#include "mqtt/MqttConnection.h"
#include "mqtt/MqttNotices.h"
#include "mqtt/StateMessage.h"

namespace tivrel {

namespace {

// How long an old device's goodbye may take when the window moves to another device; nobody
// waits for it.
constexpr int kMoveDrainMs = 2000;

} // namespace

MqttPublisher::MqttPublisher(MqttSettings settings, Notifier& notifier, std::string version,
                             QObject* parent)
    : QObject(parent), settings_(std::move(settings)), notifier_(notifier),
      version_(std::move(version)) {
    // Fires once per waiting state: frameHandled starts it only when a state arrives inside the
    // interval, and sendState then takes whatever lastState_ holds by then.
    stateTimer_.setSingleShot(true);
    connect(&stateTimer_, &QTimer::timeout, this, &MqttPublisher::sendState);
}

MqttPublisher::~MqttPublisher() {
    // If stop was already called, its guard on stopped_ makes this call do nothing.
    stop(0);
}

QString MqttPublisher::brokerText() const {
    return QString::fromStdString(settings_.host) + u':' + QString::number(settings_.port);
}

void MqttPublisher::deviceConnected(const QString& portName, const QString& identity) {
    if (stopped_)
        return;
    const std::string id = mqttDeviceId(portName, identity);
    // The same id again keeps the current connection, queue and state untouched.
    if (topics_ && topics_->deviceId == id)
        return;
    if (connection_) {
        // Another device: the old one's topics say it is gone, and its connection ends.
        connection_->publish({topics_->availability(), kOffline});
        connection_->finish(kMoveDrainMs, 0);
        connection_.reset();
    }
    start(id);
}

void MqttPublisher::start(const std::string& deviceId) {
    topics_.emplace(deviceId, settings_.topicPrefix);
    // Everything about the previous device is forgotten here, because a queued message or old
    // state would otherwise go out under the new device's topics.
    connected_ = false;
    inFlight_ = 0;
    online_ = false;
    lastState_.reset();
    stateWaiting_ = false;
    stateTimer_.stop();
    while (!queue_.empty())
        queue_.pop();
    connection_ = std::make_unique<MqttConnection>(
        settings_, topics_->availability(), this,
        MqttConnection::Handlers{
            [this] { onConnected(); },
            [this](const QString& why, bool refused) { onFailed(why, refused); },
            [this] { onWritten(); }});
    // A set-up error counts as the one failure told, so onFailed stays quiet until onConnected
    // announces the broker's return.
    if (!connection_->setUpError().isEmpty()) {
        failureTold_ = true;
        notifier_.notify(brokerUnreachableNotice(brokerText(), connection_->setUpError()));
    }
}

void MqttPublisher::frameHandled(const Frame& frame, const QDateTime& at) {
    if (stopped_ || !topics_)
        return;
    // The first valid frame after start or deviceOffline makes the device online; its availability
    // is queued before the state, so it goes out first.
    if (!online_) {
        online_ = true;
        sendAvailability();
    }
    lastState_ = MqttMessage{topics_->state(), stateMessage(frame, at)};
    stateWaiting_ = true;
    // Example: the last state went out 300 ms ago, so the timer is set to 1000 - 300 = 700 ms. A
    // frame 500 ms later only replaces lastState_, because the timer is already running.
    if (!sinceState_.isValid() || sinceState_.elapsed() >= kStateIntervalMs)
        sendState();
    else if (!stateTimer_.isActive())
        stateTimer_.start(static_cast<int>(kStateIntervalMs - sinceState_.elapsed()));
}

void MqttPublisher::sendState() {
    // Nothing waits when start or an earlier send has cleared stateWaiting_, so a late timeout
    // publishes nothing.
    if (!stateWaiting_ || !lastState_)
        return;
    stateWaiting_ = false;
    // The interval counts from this send, not from the frame.
    sinceState_.start();
    put(*lastState_);
}

void MqttPublisher::deviceOffline() {
    // Only a change is published: an offline device stays quiet until frameHandled sets online_
    // again.
    if (stopped_ || !topics_ || !online_)
        return;
    online_ = false;
    sendAvailability();
}

void MqttPublisher::sendAvailability() {
    // Going through the queue, this replaces any availability still waiting, so only the newest of
    // online and offline goes out.
    put({topics_->availability(), online_ ? kOnline : kOffline});
}

void MqttPublisher::put(MqttMessage message) {
    queue_.put(std::move(message));
    flush();
}

void MqttPublisher::flush() {
    // Stops when the connection is down, when eight messages are unwritten, or when nothing waits;
    // onWritten calls this again as slots free up.
    while (connected_ && inFlight_ < kMostInFlight && !queue_.empty()) {
        if (!connection_->publish(queue_.front()))
            return; // the connection is going; its loss is on its way here
        ++inFlight_;
        queue_.pop();
    }
}

void MqttPublisher::onConnected() {
    if (stopped_)
        return;
    connected_ = true;
    // In-flight counts from a previous connection no longer apply.
    inFlight_ = 0;
    if (failureTold_) {
        failureTold_ = false;
        notifier_.notify(brokerBackNotice(brokerText()));
    }
    // All of it again: a broker that lost its store (or a first connection) needs the configs.
    for (MqttMessage& message : discoveryMessages(*topics_, version_))
        queue_.put(std::move(message));
    sendAvailability();
    // A state still waiting for its second is left to the timer; a state already sent is sent
    // again, because the broker may have lost it.
    if (lastState_ && !stateWaiting_)
        put(*lastState_);
    flush();
}

void MqttPublisher::onFailed(const QString& why, bool refused) {
    // flush stops handing out messages from here on; the queue keeps them, newest per topic, for
    // the next onConnected.
    connected_ = false;
    inFlight_ = 0;
    if (stopped_ || failureTold_)
        return;
    failureTold_ = true;
    notifier_.notify(refused ? brokerRefusedNotice(brokerText(), why)
                             : brokerUnreachableNotice(brokerText(), why));
}

void MqttPublisher::onWritten() {
    // Never goes below zero, even when a write is reported after a connect or failure has set
    // inFlight_ back to zero.
    if (inFlight_ > 0)
        --inFlight_;
    flush();
}

void MqttPublisher::stop(int waitMs) {
    if (stopped_)
        return;
    stopped_ = true;
    stateTimer_.stop();
    if (!connection_)
        return;
    // Here messages go straight to the connection without the kMostInFlight bound, stopping at the
    // first publish that fails. When not connected, whatever waits is not published.
    if (connected_) {
        // The last state, whatever waits, and the explicit goodbye of a clean end: the will
        // covers only the unclean ones.
        if (stateWaiting_ && lastState_)
            queue_.put(*lastState_);
        queue_.put({topics_->availability(), kOffline});
        while (!queue_.empty() && connection_->publish(queue_.front()))
            queue_.pop();
    }
    // At a move the second argument is 0; here both arguments are the caller's waitMs.
    connection_->finish(waitMs, waitMs);
    connection_.reset();
}

} // namespace tivrel
