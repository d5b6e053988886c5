#pragma once

#include "mqtt/MqttMessage.h"

#include <string>
#include <vector>

// The topics a device's readings go to, and the Home Assistant discovery configs that make it
// appear there by itself: one sensor per figure of the state, one binary sensor per output.
namespace tivrel {

inline constexpr const char* kOnline = "online";
inline constexpr const char* kOffline = "offline";

struct MqttTopics {
    std::string deviceId;
    std::string prefix; // "tivrel7/<device id>" unless the user chose another

    MqttTopics(std::string id, const std::string& chosenPrefix);
    std::string state() const { return prefix + "/state"; }
    std::string availability() const { return prefix + "/availability"; }
};

// "homeassistant/sensor/<id>/<key>/config" and "homeassistant/binary_sensor/<id>/<key>/config",
// each with the device, a unique id, the state topic and its value, the availability topic, and
// the unit, device class and state class where the figure has them. `version`: the program's.
std::vector<MqttMessage> discoveryMessages(const MqttTopics& topics, const std::string& version);

} // namespace tivrel
