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

} // namespace tivrel
