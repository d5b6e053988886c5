// The publisher's queue while the broker is away: the latest message of each topic, a bound,
// and a count of what never went out.
#include "mqtt/OutgoingQueue.h"

#include <gtest/gtest.h>

namespace {

using tivrel::MqttMessage;

std::vector<MqttMessage> drain(tivrel::OutgoingQueue& queue) {
    std::vector<MqttMessage> out;
    while (!queue.empty()) {
        out.push_back(queue.front());
        queue.pop();
    }
    return out;
}

TEST(OutgoingQueue, ALaterMessageOfATopicTakesThePlaceOfOneWaiting) {
    tivrel::OutgoingQueue queue(8);
    queue.put({"t/availability", "online"});
    for (int i = 1; i <= 100; ++i)
        queue.put({"t/state", QByteArray::number(i)});
    queue.put({"t/availability", "offline"});
    EXPECT_EQ(queue.dropped(), 100);
    const std::vector<MqttMessage> expected{{"t/availability", "offline"}, {"t/state", "100"}};
    EXPECT_EQ(drain(queue), expected);
}

TEST(OutgoingQueue, BeyondItsCapacityTheOldestGoes) {
    tivrel::OutgoingQueue queue(3);
    for (const char* topic : {"a", "b", "c", "d", "e"})
        queue.put({topic, "x"});
    EXPECT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue.dropped(), 2);
    const std::vector<MqttMessage> expected{{"c", "x"}, {"d", "x"}, {"e", "x"}};
    EXPECT_EQ(drain(queue), expected);
}

} // namespace
