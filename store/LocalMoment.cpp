#include "store/LocalMoment.h"

#include <QDateTime>
#include <algorithm>
#include <vector>

namespace tivrel {

namespace {

constexpr qint64 kDay = 24 * 3600;
constexpr qint64 kJulianDayOf1970 = 2440588;

int offsetAt(qint64 utcSeconds) {
    return QDateTime::fromSecsSinceEpoch(utcSeconds, Qt::LocalTime).offsetFromUtc();
}

} // namespace

qint64 wallSeconds(const QDate& day, int secondOfDay) {
    return (day.toJulianDay() - kJulianDayOf1970) * kDay + secondOfDay;
}

ExactMoment exactMoment(qint64 wall, std::optional<qint64> notBefore) {
    // Offsets change at most once within a day of any moment; the offsets a day before and a
    // day after are the ones the clock can have had.
    const int before = offsetAt(wall - kDay);
    const int after = offsetAt(wall + kDay);
    std::vector<qint64> moments;
    for (const int offset : {before, after}) {
        const qint64 utc = wall - offset;
        if (offsetAt(utc) == offset &&
            std::find(moments.begin(), moments.end(), utc) == moments.end())
            moments.push_back(utc);
    }
    if (moments.empty()) {
        const qint64 utc = wall - before;
        return {utc, offsetAt(utc)};
    }
    std::sort(moments.begin(), moments.end());
    qint64 chosen = moments.back();
    if (notBefore) {
        const auto later = std::find_if(moments.begin(), moments.end(),
                                        [&](qint64 utc) { return utc >= *notBefore; });
        if (later != moments.end())
            chosen = *later;
    } else {
        chosen = moments.front();
    }
    return {chosen, offsetAt(chosen)};
}

ExactMoment LocalMoments::of(qint64 wall, std::optional<qint64> notBefore) {
    const qint64 day = wall >= 0 ? wall / kDay : (wall - kDay + 1) / kDay;
    if (!dayKnown_ || day != day_) {
        // Whatever moment a clock reading of this day stands for lies within 14 hours of it;
        // the same offset two days either side means no change between (changes are months
        // apart).
        const int before = offsetAt((day - 2) * kDay);
        const int after = offsetAt((day + 3) * kDay);
        steadyOffset_ = before == after ? std::optional(before) : std::nullopt;
        day_ = day;
        dayKnown_ = true;
    }
    if (steadyOffset_)
        return {wall - *steadyOffset_, *steadyOffset_};
    return exactMoment(wall, notBefore);
}

} // namespace tivrel
