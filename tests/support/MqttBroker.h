#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tivrel::test {

// A real mosquitto broker for one test, on a free loopback port, anonymous, without a store,
// started and stopped by the test (never a system service). Stopping it and starting it again
// keeps its port, as a broker that restarts does.
class MqttBroker {
public:
    // `folder`: where its configuration and log go.
    explicit MqttBroker(std::string folder);
    ~MqttBroker();
    MqttBroker(const MqttBroker&) = delete;
    MqttBroker& operator=(const MqttBroker&) = delete;

    // Starts it and waits until it takes connections; false when it did not.
    bool start();
    void stop(); // SIGTERM, and waits for its end
    bool running() const { return pid_ > 0; }
    int port() const { return port_; }
    std::string portText() const { return std::to_string(port_); }
    std::string logText() const;

    // Whether the tools are installed (Debian's mosquitto and mosquitto-clients).
    static bool available();

private:
    std::string folder_;
    int port_ = 0;
    pid_t pid_ = -1;
};

// A message as a subscriber got it.
struct ReceivedMessage {
    bool retained = false; // it was stored on the broker before the subscription
    std::string topic;
    std::string payload;
};

// A real subscriber (mosquitto_sub) to every topic of a broker, writing what it gets to a file
// the test reads.
class MqttSubscriber {
public:
    MqttSubscriber(const MqttBroker& broker, std::string outputPath);
    ~MqttSubscriber();
    MqttSubscriber(const MqttSubscriber&) = delete;
    MqttSubscriber& operator=(const MqttSubscriber&) = delete;

    std::vector<ReceivedMessage> messages() const;
    std::vector<ReceivedMessage> messagesOn(const std::string& topic) const;
    // Waits until `count` messages on `topic` have come; false when they did not in time.
    bool waitFor(const std::string& topic, std::size_t count,
                 std::chrono::milliseconds timeout) const;
    // Waits until the latest message on `topic` is `payload`.
    bool waitForLatest(const std::string& topic, const std::string& payload,
                       std::chrono::milliseconds timeout) const;

private:
    std::string outputPath_;
    pid_t pid_ = -1;
};

} // namespace tivrel::test
