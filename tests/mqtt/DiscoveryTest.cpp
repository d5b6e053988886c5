// Home Assistant's discovery configs and the topics: each figure of the state as an entity of
// one device, with its unique id, topics, value and classes, and the device's id from its adapter.
#include "mqtt/Discovery.h"

#include "mqtt/DeviceId.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <map>
#include <ostream>

namespace {

// Runs the discovery messages for the given topics with the version "1.2.3" and parses each
// payload into a JSON object keyed by its topic. The std::map keeps the topics sorted, so the
// tests can compare against an ordered list. If a topic came twice, the later config would replace
// the earlier one and the map would hold fewer than the expected count.
std::map<std::string, QJsonObject> configsByTopic(const tivrel::MqttTopics& topics) {
    std::map<std::string, QJsonObject> configs;
    for (const tivrel::MqttMessage& message : tivrel::discoveryMessages(topics, "1.2.3"))
        configs[message.topic] = QJsonDocument::fromJson(message.payload).object();
    return configs;
}

// A key that is missing, or whose value is not a string, gives an empty string, so the empty-name
// check below also catches a missing "name".
std::string text(const QJsonObject& object, const char* key) {
    return object.value(QString::fromLatin1(key)).toString().toStdString();
}

TEST(Discovery, OneConfigPerFigureAndOutputUnderTheDevicesId) {
    // An empty prefix falls back to "tivrel7/<id>", as the last check of the prefix test shows.
    const auto configs = configsByTopic({"A50285BI", ""});
    std::vector<std::string> topics;
    for (const auto& [topic, config] : configs)
        topics.push_back(topic);
    // Listed in std::map order, so every "binary_sensor" topic comes before every "sensor" topic.
    const std::vector<std::string> expected{
        "homeassistant/binary_sensor/A50285BI/co2_on/config",
        "homeassistant/binary_sensor/A50285BI/o2_on/config",
        "homeassistant/sensor/A50285BI/alarm_high/config",
        "homeassistant/sensor/A50285BI/alarm_low/config",
        "homeassistant/sensor/A50285BI/brightness/config",
        "homeassistant/sensor/A50285BI/contrast/config",
        "homeassistant/sensor/A50285BI/kh/config",
        "homeassistant/sensor/A50285BI/ph/config",
        "homeassistant/sensor/A50285BI/ph_max/config",
        "homeassistant/sensor/A50285BI/ph_min/config",
        "homeassistant/sensor/A50285BI/ppm/config",
    };
    EXPECT_EQ(topics, expected);
    for (const auto& [topic, config] : configs) {
        SCOPED_TRACE(topic);
        // Takes the entity's key from its topic. For
        // "homeassistant/sensor/A50285BI/ph_max/config", the key is
        // "homeassistant/sensor/A50285BI/ph_max" and the field is "ph_max".
        const std::string key = topic.substr(0, topic.rfind('/'));
        const std::string field = key.substr(key.rfind('/') + 1);
        EXPECT_EQ(text(config, "unique_id"), "tivrel7_A50285BI_" + field);
        EXPECT_EQ(text(config, "state_topic"), "tivrel7/A50285BI/state");
        EXPECT_EQ(text(config, "availability_topic"), "tivrel7/A50285BI/availability");
        EXPECT_EQ(text(config, "payload_available"), "online");
        EXPECT_EQ(text(config, "payload_not_available"), "offline");
        // Only requires the template to mention value_json.<field>, so it may wrap that value in
        // other template text.
        EXPECT_NE(text(config, "value_template").find("value_json." + field), std::string::npos);
        const QJsonObject device = config.value(QStringLiteral("device")).toObject();
        EXPECT_EQ(device.value(QStringLiteral("identifiers")).toArray().at(0).toString(),
                  QStringLiteral("tivrel7_A50285BI"));
        EXPECT_EQ(text(device, "sw_version"), "1.2.3");
        EXPECT_FALSE(text(config, "name").empty());
    }
}

TEST(Discovery, UnitsAndClassesWhereTheFigureHasThem) {
    auto configs = configsByTopic({"ttyUSB0", ""});
    // Not const, so operator[] can be used. A missing topic would insert an empty object, and its
    // checks would then fail instead of crashing.
    const QJsonObject ph = configs["homeassistant/sensor/ttyUSB0/ph/config"];
    EXPECT_EQ(text(ph, "device_class"), "ph");
    EXPECT_EQ(text(ph, "state_class"), "measurement");
    // pH has a device class but no unit.
    EXPECT_FALSE(ph.contains(QStringLiteral("unit_of_measurement")));
    const QJsonObject ppm = configs["homeassistant/sensor/ttyUSB0/ppm/config"];
    EXPECT_EQ(text(ppm, "unit_of_measurement"), "ppm");
    EXPECT_EQ(text(ppm, "device_class"), "carbon_dioxide");
    EXPECT_EQ(text(configs["homeassistant/sensor/ttyUSB0/kh/config"], "unit_of_measurement"),
              "°dKH");
    const QJsonObject o2 = configs["homeassistant/binary_sensor/ttyUSB0/o2_on/config"];
    EXPECT_EQ(text(o2, "payload_on"), "ON");
    EXPECT_EQ(text(o2, "payload_off"), "OFF");
    // Binary sensors carry on/off payloads and no state class.
    EXPECT_FALSE(o2.contains(QStringLiteral("state_class")));
    EXPECT_EQ(text(configs["homeassistant/sensor/ttyUSB0/contrast/config"], "entity_category"),
              "diagnostic");
}

TEST(Discovery, AChosenPrefixCarriesTheStateAndAvailability) {
    const tivrel::MqttTopics topics("ttyUSB0", "tanks/living-room");
    EXPECT_EQ(topics.state(), "tanks/living-room/state");
    EXPECT_EQ(topics.availability(), "tanks/living-room/availability");
    const auto configs = configsByTopic(topics);
    // The first config in topic order stands for all of them, since the first test shows that
    // every config shares one state topic.
    EXPECT_EQ(text(configs.begin()->second, "state_topic"), "tanks/living-room/state");
    EXPECT_EQ(tivrel::MqttTopics("COM3", "").state(), "tivrel7/COM3/state");
}

struct IdCase {
    const char* port;
    const char* identity;
    const char* id;
};

// Test names say which case failed; the bytes of the case would not.
void PrintTo(const IdCase& value, std::ostream* out) {
    *out << value.port;
}

class DeviceIds : public ::testing::TestWithParam<IdCase> {};

// Expects the id to come from the adapter's identity when one is given, else from the port's name.
TEST_P(DeviceIds, ComeFromTheAdapterElseThePortsName) {
    EXPECT_EQ(tivrel::mqttDeviceId(QString::fromUtf8(GetParam().port),
                                   QString::fromUtf8(GetParam().identity)),
              GetParam().id);
}

// The first three rows expect the "usb-" prefix and the "-if00…" suffix to be dropped and "." to
// become "_". The rows with an empty identity expect the last component of the port path, with a
// space, "+" and "#" each turned into "_". For example, "/tmp/x/tty Tivrel+7#" gives
// "tty_Tivrel_7_".
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceIds,
    ::testing::Values(IdCase{"/dev/ttyUSB0", "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
                             "FTDI_FT232R_USB_UART_A50285BI"},
                      // The same adapter at another number keeps its id.
                      IdCase{"/dev/ttyUSB1", "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
                             "FTDI_FT232R_USB_UART_A50285BI"},
                      IdCase{"/dev/ttyACM0", "usb-Arduino__www.arduino.cc__0043_7573530313335-if00",
                             "Arduino__www_arduino_cc__0043_7573530313335"},
                      IdCase{"/dev/ttyUSB0", "", "ttyUSB0"}, IdCase{"COM3", "", "COM3"},
                      IdCase{"/tmp/x/tty Tivrel+7#", "", "tty_Tivrel_7_"}));

} // namespace
