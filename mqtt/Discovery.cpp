/*
 * Builds Home Assistant discovery messages for one device. MqttTopics derives the state and
 * availability topics from its prefix. discoveryMessages builds the shared device object once,
 * then builds one compact JSON config per row of kEntities and addresses it to
 * homeassistant/<component>/<id>/<key>/config. Every entity reads the same state topic, picking
 * out its own field through a value template keyed by the row's key. Every entity also follows the
 * same availability topic, whose payloads match the connection's will.
 */
#include "mqtt/Discovery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace tivrel {

namespace {

// One row per published figure. key is the JSON field in the state and is also the last part of
// the topic, the unique id and the object id. An empty unit or deviceClass is left out of the
// config.
struct Entity {
    const char* key;  // the state's field
    const char* name; // as Home Assistant shows it
    const char* unit; // empty: none
    const char* deviceClass;
    // True chooses binary_sensor with ON/OFF payloads. False chooses sensor with the "measurement"
    // state class.
    bool binary;
    // True adds entity_category "diagnostic".
    bool diagnostic;
};

// pH has a device class of its own and no unit; the display's settings are diagnostics.
constexpr Entity kEntities[] = {
    {"ph", "pH", "", "ph", false, false},
    {"ph_min", "pH minimalne", "", "ph", false, false},
    {"ph_max", "pH maksymalne", "", "ph", false, false},
    {"alarm_low", "Alarm: dolna granica pH", "", "ph", false, false},
    {"alarm_high", "Alarm: górna granica pH", "", "ph", false, false},
    {"ppm", "CO2", "ppm", "carbon_dioxide", false, false},
    {"kh", "KH", "°dKH", "", false, false},
    {"brightness", "Jasność wyświetlacza", "", "", false, true},
    {"contrast", "Kontrast wyświetlacza", "", "", false, true},
    {"o2_on", "Wyjście O2", "", "running", true, false},
    {"co2_on", "Wyjście CO2", "", "running", true, false},
};

// Both overloads read their bytes as UTF-8, so literals and concatenated std::string values
// convert alike.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Built once and embedded in every config. The identifier "tivrel7_<id>" (e.g. "tivrel7_ttyUSB0")
// groups all entities under one device.
QJsonObject deviceInfo(const MqttTopics& topics, const std::string& version) {
    QJsonObject device;
    device.insert(QStringLiteral("identifiers"), QJsonArray{text("tivrel7_" + topics.deviceId)});
    device.insert(QStringLiteral("name"), text("Tivrel-7 " + topics.deviceId));
    device.insert(QStringLiteral("model"), QStringLiteral("Tivrel-7"));
    device.insert(QStringLiteral("sw_version"), text(version));
    return device;
}

QJsonObject config(const Entity& entity, const MqttTopics& topics, const QJsonObject& device) {
    const QString field = text(entity.key);
    QJsonObject config;
    config.insert(QStringLiteral("name"), text(entity.name));
    // unique_id and object_id are both "tivrel7_<id>_<key>", e.g. "tivrel7_ttyUSB0_ph". A changed
    // device id therefore yields new entities.
    config.insert(QStringLiteral("unique_id"), text("tivrel7_" + topics.deviceId + "_") + field);
    config.insert(QStringLiteral("object_id"), text("tivrel7_" + topics.deviceId + "_") + field);
    config.insert(QStringLiteral("state_topic"), text(topics.state()));
    config.insert(QStringLiteral("availability_topic"), text(topics.availability()));
    // These match kOffline, which the connection sets as its will, so the broker's will marks
    // every entity unavailable.
    config.insert(QStringLiteral("payload_available"), text(kOnline));
    config.insert(QStringLiteral("payload_not_available"), text(kOffline));
    config.insert(QStringLiteral("device"), device);
    if (entity.binary) {
        // A null output reads as "None", which Home Assistant takes as unknown.
        config.insert(QStringLiteral("value_template"),
                      QStringLiteral("{% if value_json.%1 is none %}None{% elif value_json.%1 "
                                     "%}ON{% else %}OFF{% endif %}")
                          .arg(field));
        config.insert(QStringLiteral("payload_on"), QStringLiteral("ON"));
        config.insert(QStringLiteral("payload_off"), QStringLiteral("OFF"));
    } else {
        // A sensor's state is the raw field, e.g. value_json.ph for the "ph" row.
        config.insert(QStringLiteral("value_template"),
                      QStringLiteral("{{ value_json.%1 }}").arg(field));
        config.insert(QStringLiteral("state_class"), QStringLiteral("measurement"));
    }
    // An empty string is detected by its first character being the terminator.
    if (*entity.unit)
        config.insert(QStringLiteral("unit_of_measurement"), text(entity.unit));
    if (*entity.deviceClass)
        config.insert(QStringLiteral("device_class"), text(entity.deviceClass));
    if (entity.diagnostic)
        config.insert(QStringLiteral("entity_category"), QStringLiteral("diagnostic"));
    return config;
}

} // namespace

// deviceId is declared before prefix, so it is already set when the default prefix reads it. An
// empty prefix gives "tivrel7/ttyUSB0", whose state topic is "tivrel7/ttyUSB0/state".
MqttTopics::MqttTopics(std::string id, const std::string& chosenPrefix)
    : deviceId(std::move(id)), prefix(chosenPrefix.empty() ? "tivrel7/" + deviceId : chosenPrefix) {
}

// Returns one message per row of kEntities, 11 in all, in table order.
std::vector<MqttMessage> discoveryMessages(const MqttTopics& topics, const std::string& version) {
    const QJsonObject device = deviceInfo(topics, version);
    std::vector<MqttMessage> messages;
    for (const Entity& entity : kEntities) {
        // The component decides both the topic segment and which template branch config() took.
        const std::string component = entity.binary ? "binary_sensor" : "sensor";
        messages.push_back(
            {"homeassistant/" + component + "/" + topics.deviceId + "/" + entity.key + "/config",
             QJsonDocument(config(entity, topics, device)).toJson(QJsonDocument::Compact)});
    }
    return messages;
}

} // namespace tivrel
