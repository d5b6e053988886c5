#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Where the readings are published: a broker, the login, the TLS authority and the topics'
// prefix. The same keys come from the logger's command line (`--mqtt-host`) and from the window's
// `tivrel7-mqtt.conf` (`mqtt-host=...`); without any of them nothing is published.
namespace tivrel {

inline constexpr int kMqttPort = 1883;
inline constexpr int kMqttTlsPort = 8883;

struct MqttSettings {
    std::string host;
    int port = kMqttPort;
    std::string user;
    std::string password;    // read from the password file, never given on a command line
    std::string tlsCaFile;   // empty: no TLS
    std::string topicPrefix; // empty: "tivrel7/<device id>"
};

// Keys as the configuration file writes them ("mqtt-host"), each with its value, in order.
using MqttEntries = std::vector<std::pair<std::string, std::string>>;

// The keys there are.
inline constexpr const char* kMqttKeys[] = {"mqtt-host",          "mqtt-port",   "mqtt-user",
                                            "mqtt-password-file", "mqtt-tls-ca", "mqtt-topic"};

struct MqttSettingsResult {
    std::optional<MqttSettings> settings; // nothing: publishing is off
    std::string error; // in Polish, naming the key as the user wrote it; empty when all is well
};

// Checks the entries and reads the password file and the TLS authority's file. `keyPrefix` is
// put before each key a message names ("--" for the command line). No entries: publishing off,
// no error. Any error leaves publishing off.
MqttSettingsResult readMqttSettings(const MqttEntries& entries, const std::string& keyPrefix = {});

struct MqttConfigText {
    MqttEntries entries;
    std::string error; // in Polish, with the line's number
};

// The lines of a configuration file: "key=value", blanks around either ignored, empty lines and
// lines starting with "#" skipped, CR LF or LF.
MqttConfigText parseMqttConfigText(const std::string& text);

} // namespace tivrel
