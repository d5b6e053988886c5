// The history's reading side on real SQLite files: the columns the database sums up against a
// sum done row by row here, local days across both daylight-saving changes, a store on a
// read-only file system read from its copy, and files that are no readings store.
#include "store/ReadingsHistory.h"

#include "tests/history/TestStore.h"
#include "tests/support/SmallTmpfs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <tuple>

namespace tivrel::test {
namespace {

constexpr qint64 kStart = 1'781'000'000; // June 2026, a whole minute
constexpr qint64 kMinute = 60;

// Three days of a device's minute rows with a five-hour hole, and a day of imported rows over
// the same time: values drift, a pH is missing now and then, the settings change every few
// hundred rows and are sometimes unknown, the outputs switch.
std::vector<StoredReading> sampleRows() {
    std::vector<StoredReading> rows;
    // Device rows i = 0..4319 are one minute apart over three days. Skipping i = 1800..2099 drops
    // 300 minutes, so 4020 device rows remain.
    for (int i = 0; i < 3 * 1440; ++i) {
        if (i >= 1800 && i < 2100)
            continue; // the device was unplugged
        StoredReading row;
        row.utcSeconds = kStart + i * kMinute;
        row.offsetSeconds = 7200;
        row.device = QStringLiteral("ttyUSB0");
        // The pH is left unset when i % 37 == 5 (i = 5, 42, 79, ...). Otherwise it steps through
        // 41 values of 0.01 from 6.8 to 7.2, because (i * 7) % 41 runs from 0 to 40.
        if (i % 37 != 5)
            row.ph = 6.8 + 0.01 * ((i * 7) % 41);
        // All three settings are set or unset together, and they are unset when i % 11 == 3. phMin
        // steps every 500 rows through 6.6, 6.7 and 6.8, and the alarm switches every 700 rows
        // between 10 and 15, so a column's latest settings can differ from its earlier ones.
        if (i % 11 != 3) {
            row.phMin = 6.6 + 0.1 * ((i / 500) % 3);
            row.phMax = row.phMin.value() + 0.4;
            row.alarm = 10 + 5 * ((i / 700) % 2);
        }
        // o2 flips every 13 rows. co2 is unknown on every 17th row, and otherwise it is on for one
        // run of 29 rows in three.
        row.o2 = (i / 13) % 2 == 0;
        if (i % 17 != 0)
            row.co2 = (i / 29) % 3 == 0;
        rows.push_back(row);
    }
    // Imported rows sit 30 seconds after each of the first day's device minutes, so fine columns
    // keep them apart from the device rows. Their device stays a null QString, which TestStore
    // stores as the empty text, and they carry no settings.
    for (int i = 0; i < 1440; ++i) {
        StoredReading row;
        row.utcSeconds = kStart + 30 + i * kMinute;
        row.offsetSeconds = 7200;
        row.ph = 7.2 - 0.01 * (i % 23);
        row.o2 = i % 5 == 0;
        row.co2 = i % 4 == 0;
        // Only the last 239 imported rows (i = 1201..1439) are approximate. Only columns reaching
        // into that part of the first day get the flag.
        row.approximate = i > 1200;
        rows.push_back(row);
    }
    return rows;
}

// The columns as the history must report them, summed up here row by row.
std::vector<ColumnSummary> bruteForceColumns(const std::vector<StoredReading>& rows, TimeSpan span,
                                             int count) {
    // The map is keyed by (device, column), so it yields summaries ordered by device text and then
    // by column. The test compares element by element, so the history must return the same order,
    // with the imported rows' empty device first.
    std::map<std::pair<QString, int>, ColumnSummary> columns;
    std::map<std::pair<QString, int>, qint64> limitsAt;
    std::map<std::pair<QString, int>, int> o2On;
    std::map<std::pair<QString, int>, int> co2On;
    for (const StoredReading& row : rows) {
        // The span is half-open: a row exactly at toUtc is outside it.
        if (row.utcSeconds < span.fromUtc || row.utcSeconds >= span.toUtc)
            continue;
        // The column is the row's offset into the span scaled to count, multiplied before
        // dividing. For example, a row 60000 s in, with 7 columns over 259200 s, gives 60000 * 7 /
        // 259200 = 1. With 20000 columns the product stays near 5.2e9, within qint64.
        const int column =
            static_cast<int>((row.utcSeconds - span.fromUtc) * count / (span.toUtc - span.fromUtc));
        const auto key = std::make_pair(row.device, column);
        ColumnSummary& summary = columns[key];
        summary.device = row.device;
        summary.column = column;
        ++summary.rows;
        if (row.ph) {
            // The first pH of a column starts both bounds, so the summary's default values never
            // take part. Rows without a pH still count in rows but not in phRows.
            summary.phLow = summary.phRows == 0 ? *row.ph : std::min(summary.phLow, *row.ph);
            summary.phHigh = summary.phRows == 0 ? *row.ph : std::max(summary.phHigh, *row.ph);
            ++summary.phRows;
        }
        // An unknown output counts as off, but its row still counts in the denominator of the
        // share.
        o2On[key] += row.o2.value_or(false) ? 1 : 0;
        co2On[key] += row.co2.value_or(false) ? 1 : 0;
        summary.approximate = summary.approximate || row.approximate;
        // The settings come from the latest row of the column that has any of the three. Rows with
        // none of them leave earlier settings alone. A row with only some of them set also copies
        // its unset ones as empty.
        if ((row.phMin || row.phMax || row.alarm) &&
            (!limitsAt.contains(key) || row.utcSeconds > limitsAt[key])) {
            limitsAt[key] = row.utcSeconds;
            summary.phMin = row.phMin;
            summary.phMax = row.phMax;
            summary.alarm = row.alarm;
        }
    }
    std::vector<ColumnSummary> result;
    for (auto& [key, summary] : columns) {
        // Shares are taken over every row of the column. For example, 13 rows with O2 on out of 26
        // give 0.5.
        summary.o2Share = static_cast<double>(o2On[key]) / summary.rows;
        summary.co2Share = static_cast<double>(co2On[key]) / summary.rows;
        result.push_back(summary);
    }
    return result;
}

// Each test gets its own temporary folder, removed with the fixture, so no store carries over from
// one test to the next.
class ReadingsHistoryTest : public ::testing::Test {
protected:
    QString storePath() const {
        return folder_.filePath(QStringLiteral("tivrel7-readings.sqlite"));
    }
    QTemporaryDir folder_;
};

// from and to place the span's ends relative to kStart, and count is the number of equal columns
// the span is cut into.
struct ColumnCase {
    const char* name;
    qint64 from; // seconds after kStart
    qint64 to;
    int count;
};

// gtest prints a parameter through this PrintTo, found by argument-dependent lookup. A failing
// case then shows its name instead of raw bytes.
void PrintTo(const ColumnCase& value, std::ostream* out) {
    *out << value.name;
}

class ColumnsTest : public ReadingsHistoryTest, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(ColumnsTest, MatchTheRowByRowSumAndLeaveGapsOut) {
    const std::vector<StoredReading> rows = sampleRows();
    // The store's connection stays open in WAL mode while the history opens the same file, as with
    // a running program.
    TestStore store(storePath());
    store.add(rows);
    QString error;
    auto history = ReadingsHistory::open(storePath(), &error);
    ASSERT_TRUE(history) << error.toStdString();
    // In OneMinute, 60 s are cut into 3 columns. The device row at minute 600 falls in column 0,
    // and the imported row 30 s later falls in column (30 * 3) / 60 = 1. Column 2 holds no row and
    // so is not reported.
    const TimeSpan span{kStart + GetParam().from, kStart + GetParam().to};

    const std::vector<ColumnSummary> got = history->columns(span, GetParam().count);
    const std::vector<ColumnSummary> expected = bruteForceColumns(rows, span, GetParam().count);
    // Columns without rows are absent from both lists, so equal sizes already show that gaps are
    // left out. With 20000 columns of 12.96 s, for example, most columns are empty.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "column " << expected[i].column << " of "
                                        << expected[i].device.toStdString());
        EXPECT_EQ(got[i].device, expected[i].device);
        EXPECT_EQ(got[i].column, expected[i].column);
        EXPECT_EQ(got[i].rows, expected[i].rows);
        EXPECT_EQ(got[i].phRows, expected[i].phRows);
        // phLow and phHigh mean nothing for a column without a pH, so they are compared only when
        // one exists.
        if (expected[i].phRows > 0) {
            EXPECT_DOUBLE_EQ(got[i].phLow, expected[i].phLow);
            EXPECT_DOUBLE_EQ(got[i].phHigh, expected[i].phHigh);
        }
        EXPECT_DOUBLE_EQ(got[i].o2Share, expected[i].o2Share);
        EXPECT_DOUBLE_EQ(got[i].co2Share, expected[i].co2Share);
        EXPECT_EQ(got[i].phMin, expected[i].phMin);
        EXPECT_EQ(got[i].phMax, expected[i].phMax);
        EXPECT_EQ(got[i].alarm, expected[i].alarm);
        EXPECT_EQ(got[i].approximate, expected[i].approximate);
    }
    // rowCount must agree with the rows summed over all columns, that is, each row of the
    // half-open span counted once.
    qint64 inSpan = 0;
    for (const ColumnSummary& column : expected)
        inSpan += column.rows;
    EXPECT_EQ(history->rowCount(span), inSpan);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ColumnsTest, ::testing::Values(
    ColumnCase{"AllInOneColumn", 0, 3 * 86400, 1},
    ColumnCase{"AllInSeven", 0, 3 * 86400, 7},
    ColumnCase{"AllInAScreenWidth", 0, 3 * 86400, 997},
    ColumnCase{"MoreColumnsThanRows", 0, 3 * 86400, 20000},
    ColumnCase{"ReachingBeforeTheFirstRow", -86400, 86400 + 17, 300},
    ColumnCase{"AcrossTheHole", 1700 * kMinute, 2200 * kMinute, 50},
    ColumnCase{"InsideTheHoleOnlyImportedRows", 1850 * kMinute, 2050 * kMinute, 40},
    ColumnCase{"OneMinute", 600 * kMinute, 601 * kMinute, 3}),
    [](const auto& param) { return std::string(param.param.name); });
// clang-format on

TEST_F(ReadingsHistoryTest, AHoleInTheRowsIsAGapInTheColumns) {
    // Rows come every minute for one day, except minutes 300 to 899. No offsets or outputs are
    // set.
    TestStore store(storePath());
    std::vector<StoredReading> rows;
    for (int i = 0; i < 1440; ++i) {
        if (i >= 300 && i < 900)
            continue;
        StoredReading row;
        row.utcSeconds = kStart + i * kMinute;
        row.device = QStringLiteral("ttyUSB0");
        row.ph = 7.0;
        rows.push_back(row);
    }
    store.add(rows);
    auto history = ReadingsHistory::open(storePath(), nullptr);
    ASSERT_TRUE(history);
    // 24 columns of an hour: rows in hours 0-4 and 15-23, none in between.
    std::vector<int> columns;
    // In one-hour columns, minute 299 is the last row of column 4 and minute 900 the first of
    // column 15, which gives the list below.
    for (const ColumnSummary& column : history->columns({kStart, kStart + 86400}, 24))
        columns.push_back(column.column);
    EXPECT_EQ(columns, (std::vector<int>{0, 1, 2, 3, 4, 15, 16, 17, 18, 19, 20, 21, 22, 23}));
    EXPECT_EQ(history->extent()->fromUtc, kStart);
    // The extent's end is one second past the last row at minute 1439, so it is half-open like a
    // TimeSpan.
    EXPECT_EQ(history->extent()->toUtc, kStart + 1439 * kMinute + 1);
    EXPECT_EQ(history->devices(), QStringList{QStringLiteral("ttyUSB0")});
}

// A local day is the day the user lived: 23 hours on the last Sunday of March, 25 on the last
// Sunday of October, as the rows' own offsets say.
TEST_F(ReadingsHistoryTest, Co2DaysFollowTheLocalDayAcrossDaylightSavingChanges) {
    // The rows' local times come from the process's time zone, so TZ is set to one that changes
    // clocks in March and October. tzset makes the C library read the new value.
    const QByteArray previousTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Warsaw");
    tzset();
    TestStore store(storePath());
    struct Change {
        QDate first;    // the day before the change
        int changeRows; // the rows of the day of the change, a minute apart
    };
    // Each start is the Saturday before a change, so the change day is the middle one of the three
    // days.
    const Change changes[] = {{QDate(2026, 3, 28), 23 * 60}, {QDate(2026, 10, 24), 25 * 60}};
    for (const Change& change : changes) {
        std::vector<StoredReading> rows;
        // These are local midnights, so the three days span 24, 23 or 25, and 24 hours of minutes.
        const qint64 from = QDateTime(change.first, QTime(0, 0)).toSecsSinceEpoch();
        const qint64 to = QDateTime(change.first.addDays(3), QTime(0, 0)).toSecsSinceEpoch();
        for (qint64 utc = from; utc < to; utc += kMinute) {
            const QDateTime local = QDateTime::fromSecsSinceEpoch(utc);
            StoredReading row;
            row.utcSeconds = utc;
            // The history must place each row in its local day by this offset. In this zone it
            // goes from 3600 to 7200 in March and back again in October.
            row.offsetSeconds = local.offsetFromUtc();
            row.device = QStringLiteral("ttyUSB0");
            row.ph = 7.0;
            // The gas runs from 10:00 to 12:00 local time, two hours every day.
            row.co2 = local.time().hour() >= 10 && local.time().hour() < 12;
            rows.push_back(row);
        }
        store.add(rows);
    }
    auto history = ReadingsHistory::open(storePath(), nullptr);
    ASSERT_TRUE(history);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.first.toString(Qt::ISODate).toStdString());
        const qint64 from = QDateTime(change.first, QTime(0, 0)).toSecsSinceEpoch();
        const qint64 to = QDateTime(change.first.addDays(3), QTime(0, 0)).toSecsSinceEpoch();
        // co2Percent is the rows with the gas on over the local day's rows. That is 100 * 120 /
        // 1380 ≈ 8.70 on the 23-hour day, 100 * 120 / 1500 = 8 on the 25-hour day, and 100 * 120 /
        // 1440 ≈ 8.33 otherwise.
        const std::vector<DayShare> days = history->co2Days({from, to});
        ASSERT_EQ(days.size(), 3u);
        const int expectedRows[] = {24 * 60, change.changeRows, 24 * 60};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(days[i].day, change.first.addDays(i));
            EXPECT_EQ(days[i].rows, expectedRows[i]);
            EXPECT_DOUBLE_EQ(days[i].co2Percent, 100.0 * 120 / expectedRows[i]);
        }
    }
    // A null previous value means TZ was unset before, so it is unset again rather than set to an
    // empty value.
    if (previousTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", previousTz);
    tzset();
}

// Rows are one minute apart from `from` under another device name, with the pH rising by 0.01 per
// row so each row differs.
std::vector<StoredReading> minuteRows(qint64 from, int count) {
    std::vector<StoredReading> rows;
    for (int i = 0; i < count; ++i) {
        StoredReading row;
        row.utcSeconds = from + i * kMinute;
        row.device = QStringLiteral("ttyACM0");
        row.ph = 7.0 + 0.01 * i;
        rows.push_back(row);
    }
    return rows;
}

// A logger's store under a folder the user cannot write: read from a copy of the file and its
// -wal, so that the rows not yet checkpointed are there too and nothing is written beside it.
TEST_F(ReadingsHistoryTest, AStoreOnAReadOnlyFileSystemIsReadFromACopyWithItsWal) {
    // A small tmpfs is mounted under the test folder so it can later be made read-only. Where
    // mounting is not allowed, the test is skipped, not failed.
    SmallTmpfs mount(folder_.filePath(QStringLiteral("mnt")).toStdString());
    if (!mount.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << mount.why();
    const QString writing = folder_.filePath(QStringLiteral("writing.sqlite"));
    {
        TestStore store(writing);
        // The first 20 rows are moved into the main file and the next 30 stay only in the -wal. A
        // reader that skipped the -wal would therefore find 20 rows instead of 50.
        store.add(minuteRows(kStart, 20));
        store.checkpoint();
        store.add(minuteRows(kStart + 20 * kMinute, 30)); // in the -wal only
        ASSERT_TRUE(QFile::exists(writing + QStringLiteral("-wal")));
        // The files as a logger killed now would leave them.
        const QString target =
            QString::fromStdString(mount.path()) + QStringLiteral("/tivrel7-readings.sqlite");
        ASSERT_TRUE(QFile::copy(writing, target));
        ASSERT_TRUE(QFile::copy(writing + QStringLiteral("-wal"), target + QStringLiteral("-wal")));
    }
    // After the remount, neither the store nor a -shm beside it can be written.
    ASSERT_TRUE(mount.remount(true));
    const QString path =
        QString::fromStdString(mount.path()) + QStringLiteral("/tivrel7-readings.sqlite");
    // The file list is taken before opening. Comparing it afterwards shows that reading left no
    // -shm, journal or copy in the folder.
    const QStringList before = QDir(QString::fromStdString(mount.path())).entryList(QDir::Files);

    QString error;
    auto history = ReadingsHistory::open(path, &error);
    ASSERT_TRUE(history) << error.toStdString();
    EXPECT_TRUE(history->readsCopy());
    EXPECT_EQ(history->rowCount({kStart, kStart + 86400}), 50);
    const std::vector<StoredReading> rows = history->readings({kStart, kStart + 86400});
    ASSERT_EQ(rows.size(), 50u);
    // The last row is minute 49, one of the 30 rows that were only in the -wal.
    EXPECT_EQ(rows.back().utcSeconds, kStart + 49 * kMinute);
    EXPECT_EQ(QDir(QString::fromStdString(mount.path())).entryList(QDir::Files), before);
}

// The store of a running window is read in place, and rows it takes later are seen.
TEST_F(ReadingsHistoryTest, AWritableStoreIsReadInPlaceAndShowsLaterRows) {
    TestStore store(storePath());
    store.add(minuteRows(kStart, 10));
    QString error;
    auto history = ReadingsHistory::open(storePath(), &error);
    ASSERT_TRUE(history) << error.toStdString();
    EXPECT_FALSE(history->readsCopy());
    EXPECT_EQ(history->rowCount({kStart, kStart + 86400}), 10);
    // Only whether writeCount changes is checked, never its value. It must stay put across reads
    // and move once the store's own connection commits.
    const qint64 writes = history->writeCount();
    EXPECT_EQ(history->writeCount(), writes) << "reading is no write";
    store.add(minuteRows(kStart + 10 * kMinute, 5));
    EXPECT_NE(history->writeCount(), writes) << "another connection's rows are told";
    EXPECT_EQ(history->rowCount({kStart, kStart + 86400}), 15);
    // The extent grows with the 5 later rows, so its end is one second past minute 14.
    const std::optional<TimeSpan> extent = history->extent();
    ASSERT_TRUE(extent);
    EXPECT_EQ(extent->fromUtc, kStart);
    EXPECT_EQ(extent->toUtc, kStart + 14 * kMinute + 1);
}

// Each case has a name and a function that leaves a file at the given path, which open must then
// refuse.
struct ForeignFile {
    const char* name;
    std::function<void(const QString& path)> make;
};

void PrintTo(const ForeignFile& value, std::ostream* out) {
    *out << value.name;
}

class ForeignFileTest : public ReadingsHistoryTest,
                        public ::testing::WithParamInterface<ForeignFile> {};

TEST_P(ForeignFileTest, IsRefusedWithAReasonNamingIt) {
    // Each case writes to the same name in the fixture's fresh folder. Missing writes nothing, so
    // the path does not exist.
    const QString path = folder_.filePath(QStringLiteral("chosen.sqlite"));
    GetParam().make(path);
    QString error;
    EXPECT_EQ(ReadingsHistory::open(path, &error), nullptr);
    // Whatever the kind of refusal, the reason must name the file.
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
}

// ASSERT_TRUE here returns only from this helper. A file that can't be opened fails the test, but
// the case still goes on to open.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void makeDatabase(const QString& path, const QStringList& statements) {
    // TestStore writes the schema and the current user_version first, and the statements then
    // change them. The connection closes as store leaves scope, before the history opens the file.
    TestStore store(path);
    for (const QString& statement : statements)
        store.run(statement);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ForeignFileTest,
    ::testing::Values(
        ForeignFile{"Missing", [](const QString&) {}},
        ForeignFile{"ACsvLog",
                    [](const QString& path) {
                        // This is a text file that is not an SQLite database.
                        writeBytes(path, "Time;PH;PHmin;PHmax;PPM;KH;Alarm;OUT O2;OUT CO2\r\n");
                    }},
        ForeignFile{"Empty", [](const QString& path) { writeBytes(path, {}); }},
        ForeignFile{"AnotherProgramsDatabase",
                    [](const QString& path) {
                        // The user_version still matches here, so only the missing readings table
                        // can lead to the refusal.
                        makeDatabase(path, {QStringLiteral("DROP TABLE readings"),
                                            QStringLiteral("CREATE TABLE notes (t TEXT)")});
                    }},
        ForeignFile{"ALaterLayout",
                    [](const QString& path) {
                        // This is the full schema under a user_version one above the one this
                        // build knows.
                        makeDatabase(path, {QStringLiteral("PRAGMA user_version=%1")
                                                .arg(readings_schema::kUserVersion + 1)});
                    }}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace tivrel::test
