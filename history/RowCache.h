#pragma once

#include "store/ReadingsHistory.h"

#include <optional>
#include <vector>

// The store's rows around the span in view, kept between redraws. A turn of the wheel moves the
// span by a tenth of it, so once it has moved, rows are asked a whole span ahead on the side it
// moves to: most turns ask nothing of the store. At most two spans' rows on either side are kept.
namespace tivrel {

class RowCache {
public:
    // The rows in `span`, oldest first, asking the store only for what is not kept.
    std::vector<StoredReading> rows(ReadingsHistory& history, TimeSpan span);
    // How many rows `span` holds, when every one of them is kept.
    std::optional<qint64> count(TimeSpan span) const;
    // The store has changed (a new row, another store): everything is asked afresh.
    void clear();

private:
    bool holds(TimeSpan span) const;

    bool kept_ = false;
    TimeSpan span_;                       // the seconds whose rows are kept, all of them
    std::vector<StoredReading> readings_; // oldest first
};

} // namespace tivrel
