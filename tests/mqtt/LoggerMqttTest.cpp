// The real tivrel7-logger publishing to a real mosquitto broker, read by a real subscriber, with
// the real simulator as the device: the discovery configs, "online", one state per frame with
// the simulator's values, "offline" when the device goes, at a clean stop and (as the broker's
// last will) when the logger is killed; a broker that stops and comes back mid-run; a setting
// that cannot be used.
#include "tests/logger/LoggerProcess.h"
#include "tests/support/MqttBroker.h"
#include "tests/support/SerialEnd.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TempFolder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using tivrel::test::LoggerProcess;
using tivrel::test::MqttBroker;
using tivrel::test::MqttSubscriber;
using tivrel::test::occurrences;
using tivrel::test::ReceivedMessage;
using tivrel::test::SimProcess;
using tivrel::test::TempFolder;

// Generous: the machines are shared. The device's loss reaches the logger at once; its silence
// after 10 s; a broker that is back is found within a few seconds.
constexpr auto kWait = 30s;

const std::string kId = "ttyTivrel7"; // a pseudo-terminal has no serial identity
const std::string kState = "tivrel7/" + kId + "/state";
const std::string kAvailability = "tivrel7/" + kId + "/availability";
const std::string kConnected = "Połączono z Tivrel-7";
const std::string kBrokerGone = "Odczyty nie docierają do brokera MQTT";
const std::string kBrokerBack = "Odczyty znów docierają do brokera MQTT";

QJsonObject json(const std::string& payload) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(payload)).object();
}

double field(const QJsonObject& state, const char* key) {
    return state.value(QString::fromLatin1(key)).toDouble(-1);
}

// A frame line as a number: the device's decimal comma read as a point.
double number(std::string line) {
    std::replace(line.begin(), line.end(), ',', '.');
    return std::stod(line);
}

std::size_t configsIn(const std::vector<ReceivedMessage>& messages, bool retainedOnly) {
    return std::count_if(messages.begin(), messages.end(), [&](const ReceivedMessage& m) {
        return m.topic.starts_with("homeassistant/") &&
               m.topic.find("/" + kId + "/") != std::string::npos && m.topic.ends_with("/config") &&
               (m.retained || !retainedOnly);
    });
}

template <typename Condition> bool waitUntilTrue(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

class LoggerMqtt : public ::testing::Test {
protected:
    void SetUp() override {
        if (!MqttBroker::available())
            GTEST_SKIP() << "mosquitto and mosquitto-clients are not installed";
        std::filesystem::create_directories(logs);
        broker = std::make_unique<MqttBroker>(temp.path(""));
        ASSERT_TRUE(broker->start()) << broker->logText();
        subscriber = std::make_unique<MqttSubscriber>(*broker, temp.path("subscriber.out"));
    }

    std::unique_ptr<SimProcess> startSim(std::vector<std::string> args,
                                         const std::string& at = {}) {
        const std::string path = at.empty() ? link : at;
        args.insert(args.begin(), {"--link", path});
        auto sim = std::make_unique<SimProcess>(args);
        const auto line = sim->nextLine(kWait);
        EXPECT_TRUE(line && line->ends_with(" linked at " + path)) << line.value_or("(none)");
        return sim;
    }

    std::unique_ptr<LoggerProcess> startLogger(std::vector<std::string> mqtt = {}) {
        std::vector<std::string> args{"--port", link, "--folder", logs};
        if (mqtt.empty())
            mqtt = {"--mqtt-host", "127.0.0.1", "--mqtt-port", broker->portText()};
        args.insert(args.end(), mqtt.begin(), mqtt.end());
        return std::make_unique<LoggerProcess>(
            LoggerProcess::Start{args, {}, temp.path("logger.err"), false});
    }

    TempFolder temp;
    const std::string link = temp.path(kId);
    const std::string logs = temp.path("logs");
    std::unique_ptr<MqttBroker> broker;
    std::unique_ptr<MqttSubscriber> subscriber;
};

TEST_F(LoggerMqtt, PublishesConfigsOnlineAndOneStatePerFrameThenOfflineWhenTheDeviceGoes) {
    auto logger = startLogger();
    constexpr int kFrames = 6;
    auto sim = startSim({"--seed", "31", "--interval-ms", "1000", "--frames",
                         std::to_string(kFrames), "--numbered"});
    ASSERT_EQ(sim->waitForExit(60s), 0);
    // The simulator has ended: its pseudo-terminal is gone, as an unplugged adapter.
    ASSERT_TRUE(subscriber->waitForLatest(kAvailability, "offline", kWait)) << logger->errorText();

    const auto availability = subscriber->messagesOn(kAvailability);
    ASSERT_GE(availability.size(), 2u);
    EXPECT_NE(std::find_if(availability.begin(), availability.end(),
                           [](const ReceivedMessage& m) { return m.payload == "online"; }),
              availability.end());
    EXPECT_EQ(configsIn(subscriber->messages(), false), 11u);

    // The same frames again, from the same seed, read here.
    auto replay = startSim(
        {"--seed", "31", "--interval-ms", "100", "--frames", std::to_string(kFrames), "--numbered"},
        temp.path("ttyReplay"));
    tivrel::test::SerialEnd end(temp.path("ttyReplay"));
    ASSERT_TRUE(end.isOpen());
    const auto states = subscriber->messagesOn(kState);
    ASSERT_EQ(states.size(), static_cast<std::size_t>(kFrames)) << logger->errorText();
    for (int i = 0; i < kFrames; ++i) {
        const auto lines = end.nextFrame(kWait);
        ASSERT_TRUE(lines && lines->size() == 12u);
        const QJsonObject state = json(states[static_cast<std::size_t>(i)].payload);
        SCOPED_TRACE(states[static_cast<std::size_t>(i)].payload);
        EXPECT_EQ(field(state, "brightness"), i + 1); // the frame's number
        EXPECT_DOUBLE_EQ(field(state, "ph"), number((*lines)[0]));
        EXPECT_DOUBLE_EQ(field(state, "ph_min"), number((*lines)[1]));
        EXPECT_DOUBLE_EQ(field(state, "ph_max"), number((*lines)[2]));
        EXPECT_DOUBLE_EQ(field(state, "alarm_low"),
                         number((*lines)[1]) - number((*lines)[5]) / 100);
        // "0" ppm with "0" KH is the device's "no value".
        if ((*lines)[3] == "0" && (*lines)[4] == "0") {
            EXPECT_TRUE(state.value(QStringLiteral("kh")).isNull());
            EXPECT_TRUE(state.value(QStringLiteral("ppm")).isNull());
        } else {
            EXPECT_DOUBLE_EQ(field(state, "kh"), number((*lines)[4]));
            EXPECT_DOUBLE_EQ(field(state, "ppm"), number((*lines)[3]));
        }
        EXPECT_DOUBLE_EQ(field(state, "contrast"), number((*lines)[9]));
        EXPECT_EQ(state.value(QStringLiteral("o2_on")).toBool(), (*lines)[6] == "1");
        EXPECT_EQ(state.value(QStringLiteral("co2_on")).toBool(), (*lines)[7] == "1");
        EXPECT_TRUE(state.value(QStringLiteral("time")).toString().contains(u'T'));
    }

    logger->signal(SIGTERM);
    ASSERT_EQ(logger->waitForExit(kWait), 0) << logger->errorText();
    // What a subscriber that comes later gets at once: everything is retained.
    MqttSubscriber later(*broker, temp.path("later.out"));
    ASSERT_TRUE(later.waitFor(kState, 1, kWait));
    ASSERT_TRUE(later.waitForLatest(kAvailability, "offline", kWait));
    EXPECT_TRUE(later.messagesOn(kState).front().retained);
    EXPECT_EQ(field(json(later.messagesOn(kState).front().payload), "brightness"), kFrames);
    EXPECT_EQ(configsIn(later.messages(), true), 11u);
}

TEST_F(LoggerMqtt, ASilentDeviceGoesOfflineAndOnlineAgainWithItsNextFrame) {
    auto sim = startSim({"--seed", "6", "--interval-ms", "1000"});
    auto logger = startLogger();
    ASSERT_TRUE(subscriber->waitForLatest(kAvailability, "online", kWait)) << logger->errorText();
    // Stopped, the simulator keeps its pseudo-terminal open and sends nothing: a silent device.
    sim->signal(SIGSTOP);
    ASSERT_TRUE(subscriber->waitForLatest(kAvailability, "offline", kWait)) << logger->errorText();
    EXPECT_NE(logger->errorText().find("nie nadszedł żaden poprawny odczyt"), std::string::npos);
    const std::size_t states = subscriber->messagesOn(kState).size();
    sim->signal(SIGCONT);
    ASSERT_TRUE(subscriber->waitForLatest(kAvailability, "online", kWait)) << logger->errorText();
    EXPECT_TRUE(subscriber->waitFor(kState, states + 1, kWait));
}

TEST_F(LoggerMqtt, ACleanStopSaysOfflineItselfAndAKilledLoggerThroughTheLastWill) {
    auto sim = startSim({"--seed", "3", "--interval-ms", "1000"});
    for (const int signalNumber : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signalNumber);
        auto logger = startLogger();
        ASSERT_TRUE(subscriber->waitForLatest(kAvailability, "online", kWait))
            << logger->errorText();
        const std::size_t unclean = occurrences(broker->logText(), "closed its connection");
        logger->signal(signalNumber);
        ASSERT_TRUE(logger->waitForExit(kWait));
        ASSERT_TRUE(subscriber->waitForLatest(kAvailability, "offline", kWait));
        // The broker sends the will only for a connection that ends without a goodbye.
        const std::size_t uncleanAfter = occurrences(broker->logText(), "closed its connection");
        EXPECT_EQ(uncleanAfter - unclean, signalNumber == SIGKILL ? 1u : 0u) << broker->logText();
    }
}

TEST_F(LoggerMqtt, PublishingResumesWhenTheBrokerComesBackAndItIsToldOnceEachWay) {
    auto sim = startSim({"--seed", "8", "--interval-ms", "1000", "--numbered"});
    auto logger = startLogger();
    ASSERT_TRUE(subscriber->waitFor(kState, 2, kWait)) << logger->errorText();
    subscriber.reset();
    broker->stop();
    ASSERT_TRUE(logger->waitForError(kBrokerGone, kWait)) << logger->errorText();
    std::this_thread::sleep_for(4s); // frames keep coming while the broker is away
    ASSERT_TRUE(broker->start()) << broker->logText();
    MqttSubscriber after(*broker, temp.path("after.out"));
    // The broker came back without its store: the logger publishes everything again.
    ASSERT_TRUE(after.waitFor(kState, 1, kWait)) << logger->errorText();
    // New frames, not only the last one from before, published again.
    const double first = field(json(after.messagesOn(kState).front().payload), "brightness");
    ASSERT_TRUE(waitUntilTrue([&] {
        return field(json(after.messagesOn(kState).back().payload), "brightness") > first;
    })) << logger->errorText();
    ASSERT_TRUE(after.waitForLatest(kAvailability, "online", kWait));
    EXPECT_EQ(configsIn(after.messages(), false), 11u);
    ASSERT_TRUE(logger->waitForError(kBrokerBack, kWait)) << logger->errorText();

    logger->signal(SIGTERM);
    ASSERT_EQ(logger->waitForExit(kWait), 0) << logger->errorText();
    const std::string errors = logger->errorText();
    EXPECT_EQ(occurrences(errors, kBrokerGone), 1) << errors;
    EXPECT_EQ(occurrences(errors, kBrokerBack), 1) << errors;
}

TEST_F(LoggerMqtt, ASettingThatCannotBeUsedNamesTheOptionAndTheLogStillRuns) {
    auto sim = startSim({"--seed", "5", "--interval-ms", "1000"});
    auto logger = startLogger({"--mqtt-host", "127.0.0.1", "--mqtt-user", "tank",
                               "--mqtt-password-file", temp.path("no-such-file")});
    ASSERT_TRUE(logger->waitForError(kConnected, kWait)) << logger->errorText();
    ASSERT_TRUE(logger->waitForError("--mqtt-password-file: nie można odczytać pliku", kWait))
        << logger->errorText();
    logger->signal(SIGTERM);
    ASSERT_EQ(logger->waitForExit(kWait), 0) << logger->errorText();
    EXPECT_TRUE(subscriber->messages().empty());
}

} // namespace
