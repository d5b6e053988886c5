// Logs written by the program's own log step, read back by the import: each row at the moment
// its frame was handled, across midnight, daylight-saving changes and days without frames.
#include "store/LogFileReading.h"

#include "tests/store/ProgramLog.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

namespace {

using tivrel::DateOrder;
using tivrel::LogFileOutcome;
using tivrel::test::utcOf;

// One step of a log: a valid frame handled at a UTC moment, or bytes the log itself never
// writes, added by hand (a damaged row, a row being written).
struct Step {
    const char* frameAt = nullptr;
    const char* handBytes = nullptr;
};
Step frame(const char* utc) {
    return {utc, nullptr};
}
Step byHand(const char* bytes) {
    return {nullptr, bytes};
}

struct LogCase {
    const char* name;
    const char* shortDate;
    std::vector<Step> steps;
    const char* endAt;         // the box unticked; none: the log is still being written
    std::set<int> approximate; // rows (counted from 0) whose day is a guess
    int leftOut = 0;
};

void PrintTo(const LogCase& c, std::ostream* out) {
    *out << c.name;
}

// A reading as one line, so that a difference shows the whole row.
std::string described(const tivrel::StoredReading& r) {
    const QDateTime local =
        QDateTime::fromSecsSinceEpoch(r.utcSeconds, Qt::OffsetFromUTC, r.offsetSeconds);
    auto number = [](const std::optional<double>& v) {
        return v ? QString::number(*v).toStdString() : std::string("-");
    };
    auto state = [](const std::optional<bool>& v) {
        return v ? std::string(*v ? "on" : "off") : std::string("-");
    };
    return local.toString(Qt::ISODate).toStdString() + " ph " + number(r.ph) + " " +
           number(r.phMin) + ".." + number(r.phMax) + " ppm " + number(r.ppm) + " kh " +
           number(r.kh) + " alarm " + number(r.alarm) + " o2 " + state(r.o2) + " co2 " +
           state(r.co2) + (r.approximate ? " approximate" : "") +
           (r.device.isEmpty() ? "" : " device " + r.device.toStdString());
}

// Frame n of a log reads pH 7,00 + n/100, so that every row tells which frame it came from.
tivrel::test::DeviceFrame frameNumber(int n) {
    return tivrel::test::numberedFrame(700 + n);
}

// What the rows must say: each frame at its own moment (later rows at the minute's start, as the
// log writes "hh:nn"), with the local offset of that moment.
std::vector<std::string> expectedRows(const LogCase& c) {
    std::vector<std::string> rows;
    for (const Step& step : c.steps) {
        if (!step.frameAt)
            continue;
        const int n = static_cast<int>(rows.size());
        qint64 utc = utcOf(step.frameAt);
        if (n > 0)
            utc -= QDateTime::fromSecsSinceEpoch(utc).time().second();
        tivrel::StoredReading r;
        r.utcSeconds = utc;
        r.offsetSeconds = QDateTime::fromSecsSinceEpoch(utc).offsetFromUtc();
        r.ph = (700 + n) / 100.0;
        r.phMin = 6.9;
        r.phMax = 7.1;
        r.ppm = 12.5;
        r.kh = 8;
        r.alarm = 20;
        r.o2 = true;
        r.co2 = false;
        r.approximate = c.approximate.contains(n);
        rows.push_back(described(r));
    }
    return rows;
}

class ProgramLogRead : public ::testing::TestWithParam<LogCase> {
protected:
    void SetUp() override { tivrel::test::useWarsawTime(); }

    // Writes the case's log and returns its file name and bytes.
    std::pair<QString, QByteArray> writeLog(const LogCase& c) {
        tivrel::test::ProgramLog log(folder.path(), {c.shortDate, "%H:%M:%S"});
        int frames = 0;
        int lastMinute = -1;
        for (const Step& step : c.steps) {
            if (step.frameAt) {
                // Frames in one clock minute make one row: each case's frames make a row each.
                const int minute =
                    QDateTime::fromSecsSinceEpoch(utcOf(step.frameAt)).time().minute();
                EXPECT_NE(minute, lastMinute) << step.frameAt << " makes no row of its own";
                lastMinute = minute;
                log.frame(utcOf(step.frameAt), frameNumber(frames++));
                continue;
            }
            log.appendBytes(step.handBytes);
        }
        if (c.endAt)
            log.finish(utcOf(c.endAt));
        QFile file(QDir(folder.path()).filePath(log.fileName()));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
        return {log.fileName(), file.readAll()};
    }

    QTemporaryDir folder;
};

TEST_P(ProgramLogRead, EveryRowAtTheMomentItsFrameCame) {
    const LogCase& c = GetParam();
    const auto [fileName, bytes] = writeLog(c);
    const tivrel::LogFileReading read =
        tivrel::readLogFile(bytes, fileName, c.shortDate, DateOrder::AsFormat);
    ASSERT_EQ(read.outcome, LogFileOutcome::Read) << fileName.toStdString();
    EXPECT_EQ(read.log.fileName, fileName);
    std::vector<std::string> rows;
    for (const tivrel::StoredReading& reading : read.log.readings)
        rows.push_back(described(reading));
    EXPECT_EQ(rows, expectedRows(c)) << fileName.toStdString() << "\n" << bytes.toStdString();
    EXPECT_EQ(read.log.leftOut, c.leftOut);
    EXPECT_EQ(read.approximate, static_cast<int>(c.approximate.size()));
    for (std::size_t n = 1; n < read.log.readings.size(); ++n)
        EXPECT_LT(read.log.readings[n - 1].utcSeconds, read.log.readings[n].utcSeconds)
            << "row " << n;
}

// Times are UTC; Warsaw is UTC+1 in winter, UTC+2 in summer.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramLogRead,
    ::testing::Values(
        LogCase{"OneMorningPolishDates",
                "%d.%m.%Y",
                {frame("2026-12-11T07:15:02Z"), frame("2026-12-11T07:16:40Z"),
                 frame("2026-12-11T07:17:05Z"), frame("2026-12-11T09:30:59Z")},
                "2026-12-11T09:31:10Z",
                {}},
        LogCase{"OverMidnightMonthFirstDates",
                "%m/%d/%y",
                {frame("2026-12-11T22:58:10Z"), frame("2026-12-11T22:59:30Z"),
                 frame("2026-12-11T23:00:05Z"), frame("2026-12-11T23:01:00Z"),
                 frame("2026-12-12T01:40:00Z")},
                "2026-12-12T02:05:00Z",
                {}},
        LogCase{"OverTwoMidnightsWithHoursBetweenRows",
                "%d.%m.%Y",
                {frame("2026-12-11T20:00:00Z"), frame("2026-12-12T03:01:00Z"),
                 frame("2026-12-12T12:02:00Z"), frame("2026-12-12T22:33:00Z"),
                 frame("2026-12-13T01:04:00Z")},
                "2026-12-13T01:01:00Z",
                {}},
        // Unplugged from Friday morning to Sunday: the rows alone would put Sunday's on Friday;
        // the end name says two more days went by.
        LogCase{"TwoDaysUnpluggedInsideOneFile",
                "%d.%m.%Y",
                {frame("2026-12-11T09:00:05Z"), frame("2026-12-11T09:01:00Z"),
                 frame("2026-12-11T09:02:00Z"), frame("2026-12-13T09:30:00Z"),
                 frame("2026-12-13T09:31:00Z"), frame("2026-12-13T09:32:00Z")},
                "2026-12-13T09:40:00Z",
                {3, 4, 5}},
        // Friday evening to Monday morning: the rows alone would put Monday's on Saturday.
        LogCase{"WeekendUnpluggedMonthFirstDates",
                "%m/%d/%y",
                {frame("2026-12-11T16:00:05Z"), frame("2026-12-11T16:01:00Z"),
                 frame("2026-12-14T08:00:00Z"), frame("2026-12-14T08:01:00Z")},
                "2026-12-14T08:05:00Z",
                {2, 3}},
        // Unplugged until a clock time a little earlier than the last row's, two days later:
        // too little back for a next day, but the longest break all the same.
        LogCase{"TwoDaysUnpluggedUntilAnEarlierClockTime",
                "%d.%m.%Y",
                {frame("2026-12-12T09:00:05Z"), frame("2026-12-12T09:01:00Z"),
                 frame("2026-12-12T09:02:00Z"), frame("2026-12-14T08:30:00Z"),
                 frame("2026-12-14T08:31:00Z")},
                "2026-12-14T08:40:00Z",
                {3, 4}},
        // Ended a few minutes after midnight with no row since: no day is missing.
        LogCase{"EndedJustPastMidnightMovesNothing",
                "%d.%m.%Y",
                {frame("2026-12-11T22:50:00Z"), frame("2026-12-11T22:51:00Z"),
                 frame("2026-12-11T22:55:00Z")},
                "2026-12-11T23:10:00Z",
                {}},
        // 25 October, 03:00 CEST -> 02:00 CET: the hour from 02:00 comes twice and stays on
        // the same day, each row at its own moment.
        LogCase{"AutumnHourBackIsNoNextDay",
                "%d.%m.%Y",
                {frame("2026-10-25T00:50:10Z"), frame("2026-10-25T00:55:00Z"),
                 frame("2026-10-25T00:59:00Z"), frame("2026-10-25T01:00:00Z"),
                 frame("2026-10-25T01:05:00Z"), frame("2026-10-25T01:58:00Z"),
                 frame("2026-10-25T02:10:00Z")},
                "2026-10-25T02:20:00Z",
                {}},
        LogCase{"AutumnHourBackJustAfterMidnight",
                "%m/%d/%y",
                {frame("2026-10-24T21:59:00Z"), frame("2026-10-24T22:30:00Z"),
                 frame("2026-10-25T00:59:00Z"), frame("2026-10-25T01:00:00Z"),
                 frame("2026-10-25T01:30:00Z")},
                "2026-10-25T01:31:00Z",
                {}},
        // 29 March, 02:00 CET -> 03:00 CEST.
        LogCase{"SpringHourForward",
                "%d.%m.%Y",
                {frame("2026-03-29T00:58:20Z"), frame("2026-03-29T00:59:00Z"),
                 frame("2026-03-29T01:00:00Z"), frame("2026-03-29T01:01:00Z")},
                "2026-03-29T01:10:00Z",
                {}},
        LogCase{"DamagedRowsAreCountedTheRestRead",
                "%d.%m.%Y",
                {frame("2026-12-11T07:15:02Z"), frame("2026-12-11T07:16:00Z"),
                 byHand("08:1x;7,05;6,90;7,10;12,5;8;20;on;off\r\n"), byHand("08:17;7,05;6,90\r\n"),
                 byHand("\r\n"), frame("2026-12-11T07:18:00Z"), frame("2026-12-11T07:19:00Z")},
                "2026-12-11T07:20:00Z",
                {},
                3},
        // Still open: its last row is being written and has no CR LF yet.
        LogCase{"StillWrittenReadToTheLastCompleteRow",
                "%d.%m.%Y",
                {frame("2026-12-11T07:15:02Z"), frame("2026-12-11T07:16:00Z"),
                 frame("2026-12-11T07:17:00Z"), byHand("08:18;7,0")},
                nullptr,
                {},
                1}));

// "12-11-26": the name of a log started on 11 December 2026 under "%m/%d/%y", read as the
// locale reads it and the other way round, as a user whose logs came from elsewhere chooses.
TEST(OtherDayMonthOrder, MovesEveryRowToTheDayItMeans) {
    tivrel::test::useWarsawTime();
    QTemporaryDir folder;
    tivrel::test::ProgramLog log(folder.path(), {"%m/%d/%y", "%H:%M:%S"});
    log.frame(utcOf("2026-12-11T09:00:00Z"));
    log.frame(utcOf("2026-12-11T09:01:00Z"));
    log.finish(utcOf("2026-12-11T09:05:00Z"));
    ASSERT_EQ(log.fileName(), "12-11-26 {100000}    12-11-26 {100500}.csv");
    QFile file(QDir(folder.path()).filePath(log.fileName()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    struct Case {
        DateOrder order;
        QDate day;
    };
    for (const Case& c : {Case{DateOrder::AsFormat, QDate(2026, 12, 11)},
                          Case{DateOrder::DayMonthSwap, QDate(2026, 11, 12)}}) {
        const auto read = tivrel::readLogFile(bytes, log.fileName(), "%m/%d/%y", c.order);
        ASSERT_EQ(read.outcome, LogFileOutcome::Read);
        ASSERT_EQ(read.log.readings.size(), 2u);
        for (const auto& reading : read.log.readings) {
            const QDateTime local = QDateTime::fromSecsSinceEpoch(reading.utcSeconds);
            EXPECT_EQ(local.date(), c.day);
            EXPECT_EQ(local.time().hour(), 10);
            EXPECT_EQ(reading.offsetSeconds, 3600);
        }
    }
}

TEST(OtherDayMonthOrder, ANameThatNamesNoDayThatWayIsLeftOut) {
    tivrel::test::useWarsawTime();
    QTemporaryDir folder;
    tivrel::test::ProgramLog log(folder.path(), {"%m/%d/%y", "%H:%M:%S"});
    log.frame(utcOf("2026-12-13T09:00:00Z"));
    log.finish(utcOf("2026-12-13T09:05:00Z"));
    QFile file(QDir(folder.path()).filePath(log.fileName()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(
        tivrel::readLogFile(bytes, log.fileName(), "%m/%d/%y", DateOrder::DayMonthSwap).outcome,
        LogFileOutcome::DateUnreadable);
    EXPECT_EQ(tivrel::readLogFile(bytes, log.fileName(), "%m/%d/%y", DateOrder::AsFormat).outcome,
              LogFileOutcome::Read);
}

// Files that are not the program's logs, whatever their name or content says.
TEST(NotALog, NeitherNameNorHeaderIsEnough) {
    const QByteArray log = "Time;PH;PHmin;PHmax;PPM;KH;Alarm;OUT O2;OUT CO2\r\n"
                           "08:15:02;7,05;6,90;7,10;12,5;8;20;on;off\r\n";
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    for (const Case& c :
         {Case{"notes.csv", log}, Case{"11.12.2026 {081502}.csv", "Time;PH\r\n" + log},
          Case{"11.12.2026 {081502}.csv", log.mid(2)},
          Case{"11.12.2026 {081502}.csv",
               QByteArray("Time;PH;PHmin;PHmax;PPM;KH;Alarm;OUT O2;OUT CO2\n08:15:02;7,05\n")},
          Case{"11.12.2026 {081502}.csv", QByteArray()}})
        EXPECT_EQ(tivrel::readLogFile(c.bytes, c.name, "%d.%m.%Y", DateOrder::AsFormat).outcome,
                  LogFileOutcome::NotALog)
            << c.name << ": " << c.bytes.toStdString();
}

} // namespace
