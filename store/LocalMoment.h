#pragma once

#include <QDate>
#include <QtGlobal>
#include <optional>

// A local clock reading turned into an exact moment with the system's time zone. The CSV log
// writes local time and nothing else, so an hour that comes twice (a daylight-saving change back)
// has two moments; the one that keeps the rows in order is taken.
namespace tivrel {

struct ExactMoment {
    qint64 utcSeconds = 0;
    int offsetSeconds = 0; // local time minus UTC at that moment
};

// A local date and clock time as one count of seconds (as if the clock were UTC), so that days
// and gaps are plain arithmetic.
qint64 wallSeconds(const QDate& day, int secondOfDay);

// The moment the local clock showed `wall`. Where it showed it twice, the earliest moment not
// before `notBefore` (the previous row's), or the latest when both are before it. A reading the
// clock skipped (the hour forward) is read with the offset before the change.
ExactMoment exactMoment(qint64 wall, std::optional<qint64> notBefore);

// exactMoment() for many readings in a row, a year of logs in a few hundred milliseconds: on a
// day far from any change of offset the offset is asked once for the whole day.
class LocalMoments {
public:
    ExactMoment of(qint64 wall, std::optional<qint64> notBefore);

private:
    qint64 day_ = 0;
    bool dayKnown_ = false;
    std::optional<int> steadyOffset_; // the day's one offset, none near a change
};

} // namespace tivrel
