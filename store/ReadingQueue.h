#pragma once

#include "store/StoredReading.h"

#include <cstddef>
#include <deque>
#include <vector>

namespace tivrel {

// Readings not in the store yet, oldest first, kept while the store cannot be written.
//
// As the CSV log's row queue: a week of readings at one a minute, past which the oldest give
// way to the newest and are counted, so that the user is told of the gap. Every reading is also
// in the CSV log, so nothing that gives way here is lost for good.
class ReadingQueue {
public:
    static constexpr std::size_t kWeekOfReadings = 7 * 24 * 60;

    explicit ReadingQueue(std::size_t capacity = kWeekOfReadings) : capacity_(capacity) {}

    void push(const StoredReading& reading);
    // The oldest readings, at most `count` of them, still kept.
    std::vector<StoredReading> front(std::size_t count) const;
    // Forgets the oldest `count` readings, once they are in the store.
    void popFront(std::size_t count);

    bool empty() const { return readings_.empty(); }
    std::size_t size() const { return readings_.size(); }
    // Readings that gave way since the queue was last empty.
    std::size_t dropped() const { return dropped_; }

private:
    std::size_t capacity_;
    std::deque<StoredReading> readings_;
    std::size_t dropped_ = 0;
};

} // namespace tivrel
