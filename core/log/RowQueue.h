#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace tivrel {

// Log rows that are not on disk yet, oldest first, kept while the log file cannot be written.
//
// It holds a week of rows at one a minute. Past that the oldest row gives way to the newest:
// after a week of a failing log that the user has been told about, the readings that tell how
// the tank is now are worth more than those of a week ago, and the rows of the gap are counted
// so that the user is told of it too. A week is half a megabyte of text.
class RowQueue {
public:
    static constexpr std::size_t kWeekOfRows = 7 * 24 * 60;

    explicit RowQueue(std::size_t capacity = kWeekOfRows) : capacity_(capacity) {}

    void push(std::string row);
    // The oldest rows, at most `count` of them, still kept.
    std::vector<std::string> front(std::size_t count) const;
    // Forgets the oldest `count` rows, once they are on disk.
    void popFront(std::size_t count);
    void clear();

    bool empty() const { return rows_.empty(); }
    std::size_t size() const { return rows_.size(); }
    std::size_t capacity() const { return capacity_; }
    // Rows that gave way since the queue was last empty.
    std::size_t dropped() const { return dropped_; }

private:
    std::size_t capacity_;
    std::deque<std::string> rows_;
    std::size_t dropped_ = 0;
};

} // namespace tivrel
