/*
 * A bounded first-in, first-out store of unwritten rows. When it is full, a push evicts the oldest
 * row and counts it. A writer copies rows from the front, then pops them once written.
 */
#include "core/log/RowQueue.h"

#include <algorithm>

namespace tivrel {

void RowQueue::push(std::string row) {
    // A zero capacity keeps nothing: every row counts as dropped at once.
    if (capacity_ == 0) {
        ++dropped_;
        return;
    }
    if (rows_.size() == capacity_) {
        rows_.pop_front();
        ++dropped_;
    }
    rows_.push_back(std::move(row));
}

std::vector<std::string> RowQueue::front(std::size_t count) const {
    const auto end = rows_.begin() + static_cast<std::ptrdiff_t>(std::min(count, rows_.size()));
    return {rows_.begin(), end};
}

void RowQueue::popFront(std::size_t count) {
    rows_.erase(rows_.begin(),
                rows_.begin() + static_cast<std::ptrdiff_t>(std::min(count, rows_.size())));
    if (rows_.empty())
        dropped_ = 0;
}

void RowQueue::clear() {
    rows_.clear();
    dropped_ = 0;
}

} // namespace tivrel
