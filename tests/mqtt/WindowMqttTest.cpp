// The real window on the offscreen platform, connected to the real simulator: with a
// tivrel7-mqtt.conf in its working folder it publishes to a real broker through its plugin;
// without one it never loads the MQTT client library; with a bad one it names the key and works
// as ever.
#include "app/MqttLink.h"
#include "tests/support/MqttBroker.h"
#include "tests/support/SimProcess.h"
#include "tests/support/window/WindowFixture.h"

#include <QLabel>
#include <csignal>
#include <fstream>
#include <ostream>
#include <sstream>

namespace tivrel::test {
namespace {

using namespace std::chrono_literals;

constexpr int kWaitMs = 20000; // generous: the machines are shared

// Whether a shared object whose name holds `name` is mapped into this process.
bool mapped(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::ostringstream text;
    text << maps.rdbuf();
    return text.str().find(name) != std::string::npos;
}

class WindowMqtt : public WindowFixture {
protected:
    void SetUp() override {
        desktop.realPauses = false;
        const std::string link = folderPath() + "/ttyTank";
        sim_ = std::make_unique<SimProcess>(
            std::vector<std::string>{"--link", link, "--interval-ms", "1000", "--numbered"});
        const auto announced = sim_->nextLine(std::chrono::milliseconds(kWaitMs));
        ASSERT_TRUE(announced && announced->ends_with(" linked at " + link));
        writeState(link + "\r\n10\r\n20\r\n345\r\n620\r\n");
    }
    void TearDown() override {
        form.reset();
        if (sim_) {
            sim_->signal(SIGTERM);
            sim_->waitForExit(std::chrono::milliseconds(kWaitMs));
        }
    }

    void writeConfig(const std::string& text) {
        std::ofstream(folderPath() + "/" + kMqttConfigFileName) << text;
    }

    // Shows the window, lets it find the plugin in the build, and connects by the switch.
    void createAndConnect() {
        TForm1& window = create();
        window.Mqtt->setPluginFolders({QStringLiteral(TIVREL_MQTT_PLUGIN_DIR)});
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        clickSwitch();
        ASSERT_TRUE(window.ComPort->isOpen());
    }

    // Waits for `count` more valid frames handled.
    bool framesShown(int count) {
        const long before = form->Reception.validFramesHandled();
        return waitFor([&] { return form->Reception.validFramesHandled() >= before + count; },
                       kWaitMs);
    }

    std::unique_ptr<SimProcess> sim_;
};

TEST_F(WindowMqtt, WithAConfigFileItPublishesThroughItsPluginAndSaysOfflineAtTheClose) {
    if (!MqttBroker::available())
        GTEST_SKIP() << "mosquitto and mosquitto-clients are not installed";
    MqttBroker broker(folderPath());
    ASSERT_TRUE(broker.start()) << broker.logText();
    MqttSubscriber subscriber(broker, folderPath() + "/subscriber.out");
    writeConfig("# the tank room\nmqtt-host=127.0.0.1\nmqtt-port=" + broker.portText() +
                "\nmqtt-topic=tanks/reef\n");
    createAndConnect();
    ASSERT_TRUE(form->Mqtt->pluginLoaded());
    EXPECT_TRUE(mapped("libmosquitto"));
    EXPECT_TRUE(mapped("tivrel7-mqtt"));
    ASSERT_TRUE(
        waitFor([&] { return subscriber.messagesOn("tanks/reef/state").size() >= 2; }, kWaitMs));
    ASSERT_TRUE(waitFor(
        [&] {
            const auto on = subscriber.messagesOn("tanks/reef/availability");
            return !on.empty() && on.back().payload == "online";
        },
        kWaitMs));
    EXPECT_FALSE(subscriber.messagesOn("homeassistant/sensor/ttyTank/ph/config").empty());
    closeWindow();
    EXPECT_TRUE(subscriber.waitForLatest("tanks/reef/availability", "offline", 20s));
    EXPECT_EQ(desktop.notifications, QStringList());
}

TEST_F(WindowMqtt, WithoutAConfigFileTheMqttLibraryIsNeverLoaded) {
    createAndConnect();
    ASSERT_TRUE(framesShown(2));
    EXPECT_FALSE(form->Mqtt->configured());
    EXPECT_FALSE(form->Mqtt->pluginLoaded());
    EXPECT_FALSE(mapped("libmosquitto"));
    EXPECT_FALSE(mapped("tivrel7-mqtt"));
    EXPECT_EQ(desktop.notifications, QStringList());
}

struct BadConfig {
    const char* name;
    const char* text;
    const char* key;
};

// Test names say which case failed; the bytes of the case would not.
void PrintTo(const BadConfig& value, std::ostream* out) {
    *out << value.name;
}

class WindowBadMqttConfig : public WindowMqtt, public ::testing::WithParamInterface<BadConfig> {};

TEST_P(WindowBadMqttConfig, IsToldNamingTheKeyAndTheWindowWorksWithoutIt) {
    writeConfig(GetParam().text);
    createAndConnect();
    ASSERT_TRUE(framesShown(2));
    ASSERT_EQ(desktop.notifications.size(), 1) << desktop.notifications.join(u'\n').toStdString();
    EXPECT_TRUE(desktop.notifications.front().contains(QString::fromUtf8(kMqttConfigFileName)));
    EXPECT_TRUE(desktop.notifications.front().contains(QString::fromUtf8(GetParam().key)))
        << desktop.notifications.front().toStdString();
    EXPECT_FALSE(form->Mqtt->pluginLoaded());
    EXPECT_FALSE(mapped("libmosquitto"));
    EXPECT_EQ(desktop.errors, QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowBadMqttConfig,
    ::testing::Values(
        BadConfig{"UnknownKey", "mqtt-host=h\nmqtt-hots=h\n", "mqtt-hots"},
        BadConfig{"BadPort", "mqtt-host=h\nmqtt-port=70000\n", "mqtt-port"},
        BadConfig{"UnreadablePasswordFile", "mqtt-host=h\nmqtt-user=u\nmqtt-password-file=.\n",
                  "mqtt-password-file"},
        BadConfig{"MissingTlsFile", "mqtt-host=h\nmqtt-tls-ca=ca.crt\n", "mqtt-tls-ca"}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace tivrel::test
