/*
 * Keeps a bounded first-in, first-out queue of readings. When the queue is full, push drops the
 * oldest and counts it. front copies the oldest readings out; popFront removes them once stored
 * and resets the drop count when the queue empties.
 */
#include "store/ReadingQueue.h"

#include <algorithm>
#include <iterator>

namespace tivrel {

void ReadingQueue::push(const StoredReading& reading) {
    // With zero capacity, nothing is kept and every push counts as dropped.
    if (capacity_ == 0) {
        ++dropped_;
        return;
    }
    if (readings_.size() == capacity_) {
        readings_.pop_front();
        ++dropped_;
    }
    readings_.push_back(reading);
}

std::vector<StoredReading> ReadingQueue::front(std::size_t count) const {
    const auto end =
        readings_.begin() + static_cast<std::ptrdiff_t>(std::min(count, readings_.size()));
    return {readings_.begin(), end};
}

void ReadingQueue::popFront(std::size_t count) {
    readings_.erase(readings_.begin(), readings_.begin() + static_cast<std::ptrdiff_t>(
                                                               std::min(count, readings_.size())));
    if (readings_.empty())
        dropped_ = 0;
}

} // namespace tivrel
