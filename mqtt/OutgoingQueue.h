#pragma once

#include "mqtt/MqttMessage.h"

#include <cstddef>
#include <deque>

namespace tivrel {

// Messages waiting for the broker, a few at most: every topic is retained, so only the latest
// message of a topic matters, and a new one takes the place of one still waiting. Beyond the
// capacity the oldest is dropped. Either way the dropped count grows.
class OutgoingQueue {
public:
    explicit OutgoingQueue(std::size_t capacity) : capacity_(capacity) {}

    void put(MqttMessage message);
    bool empty() const { return messages_.empty(); }
    std::size_t size() const { return messages_.size(); }
    const MqttMessage& front() const { return messages_.front(); }
    void pop() { messages_.pop_front(); }
    long dropped() const { return dropped_; }

private:
    std::size_t capacity_;
    std::deque<MqttMessage> messages_;
    long dropped_ = 0;
};

} // namespace tivrel
