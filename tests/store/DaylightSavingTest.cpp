// Readings across both daylight-saving changes of 2026 in Warsaw, taken as the window takes
// them (the desktop's local QDateTime) and as the logger does (the C library's local time),
// stored in a real file and read back: every minute once, in order, with the offset in force.
#include "store/FrameReading.h"
#include "store/ReadingsStore.h"
#include "tests/store/StoreFileReader.h"
#include "tests/support/DeviceFrame.h"
#include "tests/support/TempFolder.h"

#include <QTimeZone>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// Before anything reads the local time zone.
const bool kZoneSet = [] {
    ::setenv("TZ", "Europe/Warsaw", 1);
    ::tzset();
    return true;
}();

using tivrel::test::StoreFileReader;
using tivrel::test::TempFolder;

qint64 utcOf(int month, int day, int hour) {
    return QDateTime(QDate(2026, month, day), QTime(hour, 0), QTimeZone::utc()).toSecsSinceEpoch();
}

struct Change {
    const char* name;
    qint64 at;        // the change's moment, UTC
    int offsetBefore; // seconds
    int offsetAfter;
    int readingsAtTwo; // local 02:xx readings in the two hours around it
};

struct Clock {
    const char* name;
    QDateTime (*moment)(qint64 utc);
};

QDateTime asTheWindowDoes(qint64 utc) {
    return QDateTime::fromSecsSinceEpoch(utc); // the desktop's now(): local time
}

QDateTime asTheLoggerDoes(qint64 utc) {
    const std::time_t seconds = static_cast<std::time_t>(utc);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return tivrel::localMoment(local);
}

TEST(DaylightSaving, EveryMinuteOnceInOrderWithItsOffset) {
    ASSERT_TRUE(kZoneSet);
    const Change changes[] = {
        {"spring", utcOf(3, 29, 1), 3600, 7200, 0},   // 02:00 CET becomes 03:00 CEST
        {"autumn", utcOf(10, 25, 1), 7200, 3600, 120} // 03:00 CEST becomes 02:00 CET
    };
    const Clock clocks[] = {{"window", asTheWindowDoes}, {"logger", asTheLoggerDoes}};
    for (const Change& change : changes) {
        for (const Clock& clock : clocks) {
            SCOPED_TRACE(std::string(change.name) + " " + clock.name);
            TempFolder folder;
            const QString path = QString::fromStdString(folder.path("readings.sqlite"));
            {
                tivrel::ReadingsStore store(path);
                const tivrel::Frame frame = tivrel::test::DeviceFrame{}.lines();
                for (qint64 utc = change.at - 3600; utc < change.at + 3600; utc += 60)
                    ASSERT_EQ(store.add(tivrel::frameReading(frame, clock.moment(utc), {})).failure,
                              "");
            }
            StoreFileReader file(path);
            const auto rows =
                file.rows(QStringLiteral("SELECT utc, utc_offset FROM readings ORDER BY id"));
            ASSERT_EQ(rows.size(), 120u);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const qint64 utc = change.at - 3600 + 60 * static_cast<qint64>(i);
                ASSERT_EQ(rows[i][0].toLongLong(), utc) << "row " << i;
                ASSERT_EQ(rows[i][1].toInt(),
                          utc < change.at ? change.offsetBefore : change.offsetAfter)
                    << "row " << i;
            }
            // The local hour the user lived: in autumn 02:xx twice, as two distinct hours.
            EXPECT_EQ(
                file.value(QStringLiteral("SELECT count(DISTINCT utc) FROM readings WHERE "
                                          "strftime('%H', utc + utc_offset, 'unixepoch') = '02'")),
                change.readingsAtTwo);
        }
    }
}

} // namespace
