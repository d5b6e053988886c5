#include "history/ColumnCache.h"

#include <QDateTime>
#include <algorithm>
#include <set>

namespace tivrel {

namespace {

qint64 floorDiv(qint64 a, qint64 b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

} // namespace

void ColumnCache::clear() {
    width_ = 0;
    kept_.clear();
    days_.clear();
}

void ColumnCache::ask(ReadingsHistory& history, qint64 first, qint64 end) {
    if (end <= first)
        return;
    const TimeSpan span{first * width_, end * width_};
    for (ColumnSummary& column : history.columns(span, static_cast<int>(end - first))) {
        const qint64 grid = first + column.column;
        kept_[grid].push_back(std::move(column));
    }
}

GridColumns ColumnCache::columns(ReadingsHistory& history, TimeSpan span, int columnCount) {
    const qint64 length = std::max<qint64>(1, span.toUtc - span.fromUtc);
    const qint64 width = std::max<qint64>(1, (length + columnCount - 1) / std::max(1, columnCount));
    const qint64 first = floorDiv(span.fromUtc, width);
    const qint64 end = floorDiv(span.toUtc - 1, width) + 1;
    if (width != width_ || end <= first_ || first >= end_) {
        kept_.clear();
        width_ = width;
        first_ = first;
        end_ = first;
    }
    // Only the columns not kept yet. A span moved by the wheel asks a whole span's width ahead
    // on the side it moved to, so that the next turns ask nothing; the first draw asks only
    // what it shows. Those kept beyond the span stay for the way back, within two spans'
    // width on either side.
    const qint64 reach = end - first;
    const bool moved = end_ > first_;
    if (first < first_) {
        const qint64 from = moved ? first - reach : first;
        ask(history, from, std::min(first_, end));
        first_ = from;
    }
    if (end > end_) {
        const qint64 to = moved ? end + reach : end;
        ask(history, std::max(end_, first), to);
        end_ = to;
    }
    if (first_ < first - 2 * reach) {
        kept_.erase(kept_.begin(), kept_.lower_bound(first - 2 * reach));
        first_ = first - 2 * reach;
    }
    if (end_ > end + 2 * reach) {
        kept_.erase(kept_.lower_bound(end + 2 * reach), kept_.end());
        end_ = end + 2 * reach;
    }

    GridColumns result;
    result.span = {first * width, end * width};
    result.count = static_cast<int>(end - first);
    for (auto at = kept_.lower_bound(first); at != kept_.end() && at->first < end; ++at)
        for (ColumnSummary column : at->second) {
            column.column = static_cast<int>(at->first - first);
            result.columns.push_back(std::move(column));
        }
    // As the store reports them: by device, then by column.
    std::stable_sort(
        result.columns.begin(), result.columns.end(),
        [](const ColumnSummary& a, const ColumnSummary& b) { return a.device < b.device; });
    return result;
}

std::vector<DayShare> ColumnCache::co2Days(ReadingsHistory& history, TimeSpan span) {
    const QDate firstDay = QDateTime::fromSecsSinceEpoch(span.fromUtc).date();
    const QDate lastDay = QDateTime::fromSecsSinceEpoch(span.toUtc - 1).date();
    // The days not kept, asked together from the first of them to the last.
    QDate from;
    QDate to;
    for (QDate day = firstDay; day <= lastDay; day = day.addDays(1))
        if (!days_.contains(day)) {
            if (!from.isValid())
                from = day;
            to = day;
        }
    if (from.isValid()) {
        // Once days are kept, the span has moved: as many days again are asked on the side it
        // moved to, so that the next turns of the wheel ask nothing.
        if (!days_.empty()) {
            const qint64 spanDays = firstDay.daysTo(lastDay) + 1;
            if (from == firstDay)
                from = from.addDays(-spanDays);
            if (to == lastDay)
                to = to.addDays(spanDays);
        }
        // A day of rows with their own offsets may reach an hour or two past local midnight as
        // this machine sees it: a day more on either side, and only whole asked days kept.
        const TimeSpan asked{QDateTime(from.addDays(-1), QTime(0, 0)).toSecsSinceEpoch(),
                             QDateTime(to.addDays(2), QTime(0, 0)).toSecsSinceEpoch()};
        std::set<QDate> added;
        for (QDate day = from; day <= to; day = day.addDays(1))
            if (days_.try_emplace(day).second)
                added.insert(day);
        for (DayShare& share : history.co2Days(asked))
            if (added.contains(share.day))
                days_[share.day].push_back(std::move(share));
    }
    std::vector<DayShare> shares;
    for (auto at = days_.lower_bound(firstDay); at != days_.end() && at->first <= lastDay; ++at)
        shares.insert(shares.end(), at->second.begin(), at->second.end());
    return shares;
}

} // namespace tivrel
