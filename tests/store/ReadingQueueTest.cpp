/*
 * Checks that the reading queue keeps its newest readings within a bound, counting those dropped
 * until it empties, and that its default bound holds a week of minute readings.
 */
#include "store/ReadingQueue.h"

#include <gtest/gtest.h>

namespace {

tivrel::StoredReading at(qint64 utc) {
    tivrel::StoredReading reading;
    reading.utcSeconds = utc;
    return reading;
}

std::vector<qint64> timesOf(const std::vector<tivrel::StoredReading>& readings) {
    std::vector<qint64> times;
    for (const auto& reading : readings)
        times.push_back(reading.utcSeconds);
    return times;
}

// With capacity 3 and readings 1 to 5, readings 1 and 2 give way, leaving 3, 4 and 5 with 2
// dropped.
TEST(ReadingQueue, KeepsTheNewestOnceFullAndCountsWhatGaveWayUntilItEmpties) {
    tivrel::ReadingQueue queue(3);
    for (qint64 utc = 1; utc <= 5; ++utc)
        queue.push(at(utc));
    EXPECT_EQ(timesOf(queue.front(10)), (std::vector<qint64>{3, 4, 5}));
    EXPECT_EQ(queue.dropped(), 2u);

    queue.popFront(2);
    EXPECT_EQ(timesOf(queue.front(10)), (std::vector<qint64>{5}));
    EXPECT_EQ(queue.dropped(), 2u) << "the gap is told until everything waiting is written";
    queue.popFront(1);
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(queue.dropped(), 0u);
}

// 7 * 24 * 60 = 10080 places, so the 10081st push drops reading 0.
TEST(ReadingQueue, HoldsAWeekOfMinuteReadingsByDefault) {
    tivrel::ReadingQueue queue;
    for (qint64 utc = 0; utc < 7 * 24 * 60 + 1; ++utc)
        queue.push(at(utc));
    EXPECT_EQ(queue.size(), 7u * 24 * 60);
    EXPECT_EQ(queue.front(1).front().utcSeconds, 1);
    EXPECT_EQ(queue.dropped(), 1u);
}

} // namespace
