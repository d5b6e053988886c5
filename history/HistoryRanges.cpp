/*
 * Works out the spans the range buttons and the wheel select, in seconds since 1970 UTC, with the
 * end excluded.
 */
#include "history/HistoryRanges.h"

#include <algorithm>
#include <cmath>

namespace tivrel {

namespace {

constexpr qint64 kHour = 3600;
constexpr qint64 kDay = 24 * kHour;

qint64 lengthOf(HistoryRange range) {
    switch (range) {
    case HistoryRange::Day:
        return kDay;
    case HistoryRange::Week:
        return 7 * kDay;
    case HistoryRange::Month:
        return 30 * kDay;
    case HistoryRange::All:
        break;
    }
    // All has no fixed length, and a day is returned as a fallback.
    return kDay;
}

} // namespace

TimeSpan rangeSpan(HistoryRange range, std::optional<TimeSpan> extent, qint64 nowUtc) {
    if (range == HistoryRange::All) {
        if (!extent)
            return {nowUtc - kDay, nowUtc + 1};
        TimeSpan all = *extent;
        if (all.toUtc - all.fromUtc < kHour)
            all.fromUtc = all.toUtc - kHour;
        return all;
    }
    const qint64 length = lengthOf(range);
    // For example, a day range at now=100000 with rows ending at 10000 is stale, since 10000 <=
    // 13600, and gives the span (-76400, 10000).
    const bool stale = extent && extent->toUtc <= nowUtc - length;
    const qint64 end = stale ? extent->toUtc : std::max(nowUtc + 1, extent ? extent->toUtc : 0);
    return {end - length, end};
}

TimeSpan pannedSpan(TimeSpan span, double fraction) {
    const auto shift = static_cast<qint64>(
        std::llround(fraction * static_cast<double>(span.toUtc - span.fromUtc)));
    return {span.fromUtc + shift, span.toUtc + shift};
}

} // namespace tivrel
