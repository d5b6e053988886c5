#include "store/LogFileReading.h"

#include "core/log/LogRow.h"
#include "store/LocalMoment.h"
#include "store/LogFileName.h"
#include "store/LogRowReading.h"

#include <QFile>
#include <string_view>
#include <vector>

namespace tivrel {

namespace {

constexpr qint64 kDay = 24 * 3600;
// A clock time earlier than the row before by more than this is on the next day; by less it
// is the hour a daylight-saving change puts the clock back.
constexpr int kNextDayBackwards = 2 * 3600;

int secondOfDay(const QTime& time) {
    return time.msecsSinceStartOfDay() / 1000;
}

struct WallRow {
    qint64 wall;
    StoredReading reading;
};

std::vector<ExactMoment> exactMomentsOf(const std::vector<WallRow>& rows) {
    std::vector<ExactMoment> exact;
    exact.reserve(rows.size());
    LocalMoments moments;
    std::optional<qint64> previousUtc;
    for (const WallRow& row : rows) {
        exact.push_back(moments.of(row.wall, previousUtc));
        previousUtc = exact.back().utcSeconds;
    }
    return exact;
}

// The rows after the longest break move forward by `days` and are marked as guessed. A clock
// that went back by less than two hours outside a daylight-saving change went round a whole
// day at least: that break is counted as the day less the hours back.
void moveAfterLongestBreak(std::vector<WallRow>& rows, qint64 days) {
    const std::vector<ExactMoment> moments = exactMomentsOf(rows);
    auto breakBefore = [&moments](std::size_t n) {
        const qint64 gap = moments[n].utcSeconds - moments[n - 1].utcSeconds;
        return gap < 0 ? gap + kDay : gap;
    };
    std::size_t after = 1;
    for (std::size_t n = 2; n < rows.size(); ++n)
        if (breakBefore(n) > breakBefore(after))
            after = n;
    for (std::size_t n = after; n < rows.size(); ++n) {
        rows[n].wall += days * kDay;
        rows[n].reading.approximate = true;
    }
}

} // namespace

const QByteArray& logHeaderLine() {
    static const QByteArray header = QByteArray(kLogHeader) + "\r\n";
    return header;
}

LogFileReading readLogFile(const QByteArray& bytes, const QString& fileName,
                           const std::string& dateFormat, DateOrder order) {
    LogFileReading result;
    result.log.fileName = fileName;
    const std::optional<LogFileName> name =
        splitLogFileName(QFile::encodeName(fileName).toStdString());
    if (!name || !bytes.startsWith(logHeaderLine()))
        return result;
    const std::optional<QDate> startDay = readLogDate(name->startDate, dateFormat, order);
    if (!startDay) {
        result.outcome = LogFileOutcome::DateUnreadable;
        return result;
    }
    result.outcome = LogFileOutcome::Read;

    std::vector<WallRow> rows;
    QDate day = *startDay;
    int previousTime = secondOfDay(name->startTime);
    qsizetype at = logHeaderLine().size();
    while (at < bytes.size()) {
        const qsizetype end = bytes.indexOf("\r\n", at);
        if (end < 0) {
            ++result.log.leftOut; // half a row: the log is being written, or was cut short
            break;
        }
        const std::string_view line(bytes.constData() + at, static_cast<std::size_t>(end - at));
        at = end + 2;
        const std::optional<LogRowReading> row = readLogRow(line);
        if (!row) {
            ++result.log.leftOut;
            continue;
        }
        if (previousTime - row->secondOfDay > kNextDayBackwards)
            day = day.addDays(1);
        previousTime = row->secondOfDay;
        rows.push_back({wallSeconds(day, row->secondOfDay), row->reading});
    }

    // The end name knows the day the log ended; whole days between the last row and that moment
    // are days the rows cannot show (nothing came, so no row went back past midnight).
    if (name->endDate && rows.size() >= 2) {
        if (const std::optional<QDate> endDay = readLogDate(*name->endDate, dateFormat, order)) {
            const qint64 missingDays =
                (wallSeconds(*endDay, secondOfDay(name->endTime)) - rows.back().wall) / kDay;
            if (missingDays > 0)
                moveAfterLongestBreak(rows, missingDays);
        }
    }

    const std::vector<ExactMoment> moments = exactMomentsOf(rows);
    result.log.readings.reserve(rows.size());
    for (std::size_t n = 0; n < rows.size(); ++n) {
        StoredReading& reading = rows[n].reading;
        reading.utcSeconds = moments[n].utcSeconds;
        reading.offsetSeconds = moments[n].offsetSeconds;
        if (reading.approximate)
            ++result.approximate;
        result.log.readings.push_back(std::move(reading));
    }
    return result;
}

} // namespace tivrel
