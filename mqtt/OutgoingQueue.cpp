/*
 * Keeps at most one waiting message per topic, up to its capacity, and counts every message it
 * replaces or drops.
 */
#include "mqtt/OutgoingQueue.h"

#include <algorithm>

namespace tivrel {

void OutgoingQueue::put(MqttMessage message) {
    const auto same = std::find_if(messages_.begin(), messages_.end(),
                                   [&](const MqttMessage& m) { return m.topic == message.topic; });
    // The replaced message keeps its place in line, with the new payload.
    if (same != messages_.end()) {
        same->payload = std::move(message.payload);
        ++dropped_;
        return;
    }
    if (capacity_ == 0) {
        ++dropped_;
        return;
    }
    // When full, the oldest message goes, whatever its topic.
    if (messages_.size() >= capacity_) {
        messages_.pop_front();
        ++dropped_;
    }
    messages_.push_back(std::move(message));
}

} // namespace tivrel
