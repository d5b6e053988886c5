#include "history/RowCache.h"

#include <algorithm>
#include <iterator>

namespace tivrel {

namespace {

// How many spans' rows are kept on either side of the span in view.
constexpr qint64 kSpansKept = 2;

auto firstAt(const std::vector<StoredReading>& rows, qint64 utc) {
    return std::lower_bound(
        rows.begin(), rows.end(), utc,
        [](const StoredReading& row, qint64 value) { return row.utcSeconds < value; });
}

} // namespace

void RowCache::clear() {
    kept_ = false;
    readings_.clear();
}

bool RowCache::holds(TimeSpan span) const {
    return kept_ && span.fromUtc >= span_.fromUtc && span.toUtc <= span_.toUtc;
}

std::optional<qint64> RowCache::count(TimeSpan span) const {
    if (!holds(span))
        return std::nullopt;
    return std::distance(firstAt(readings_, span.fromUtc), firstAt(readings_, span.toUtc));
}

std::vector<StoredReading> RowCache::rows(ReadingsHistory& history, TimeSpan span) {
    const qint64 length = std::max<qint64>(1, span.toUtc - span.fromUtc);
    const bool touches = kept_ && span.toUtc >= span_.fromUtc && span.fromUtc <= span_.toUtc;
    if (!touches) {
        // A span drawn afresh asks only for itself: the way the wheel goes is not known yet.
        span_ = span;
        readings_ = history.readings(span_);
        kept_ = true;
    }
    if (span.fromUtc < span_.fromUtc) {
        const TimeSpan before{span.fromUtc - length, span_.fromUtc};
        std::vector<StoredReading> earlier = history.readings(before);
        readings_.insert(readings_.begin(), std::make_move_iterator(earlier.begin()),
                         std::make_move_iterator(earlier.end()));
        span_.fromUtc = before.fromUtc;
    }
    if (span.toUtc > span_.toUtc) {
        const TimeSpan after{span_.toUtc, span.toUtc + length};
        std::vector<StoredReading> later = history.readings(after);
        readings_.insert(readings_.end(), std::make_move_iterator(later.begin()),
                         std::make_move_iterator(later.end()));
        span_.toUtc = after.toUtc;
    }
    // What lies further than the spans kept goes, so that a long way on the wheel keeps little.
    const qint64 reach = kSpansKept * length;
    if (span_.fromUtc < span.fromUtc - reach) {
        span_.fromUtc = span.fromUtc - reach;
        readings_.erase(readings_.begin(), firstAt(readings_, span_.fromUtc));
    }
    if (span_.toUtc > span.toUtc + reach) {
        span_.toUtc = span.toUtc + reach;
        readings_.erase(firstAt(readings_, span_.toUtc), readings_.end());
    }
    return {firstAt(readings_, span.fromUtc), firstAt(readings_, span.toUtc)};
}

} // namespace tivrel
