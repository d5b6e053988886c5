// A folder of older logs imported into a real store file, read back with plain SQL: every row
// once, at its moment, with the file it came from; what cannot go in is counted, never shown.
#include "core/LocaleFormats.h"
#include "store/LogImport.h"
#include "tests/store/ProgramLog.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

namespace {

using tivrel::DateOrder;
using tivrel::test::utcOf;

// One row of the readings table as text, so that a difference shows the whole row.
std::vector<std::string> readingsIn(const QString& storePath) {
    // Each row becomes one string of its 13 columns joined by '|', and SQL NULL is written as
    // "NULL" so that it differs from empty text; comparing whole vectors then shows every
    // differing row in full.
    std::vector<std::string> rows;
    {
        // The inner block destroys db and query before removeDatabase below, because Qt warns when
        // a connection is removed while a QSqlDatabase still refers to it. A named connection
        // leaves the default connection alone.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "import-check");
        db.setDatabaseName(storePath);
        EXPECT_TRUE(db.open());
        QSqlQuery query(db);
        // Ordering by utc and then by id keeps the row order fixed even when two rows share a
        // moment.
        EXPECT_TRUE(query.exec("SELECT utc, utc_offset, device, ph, ph_min, ph_max, ppm, kh, alarm,"
                               " o2, co2, approximate, source FROM readings ORDER BY utc, id"));
        while (query.next()) {
            QStringList fields;
            // 13 is the number of columns in the SELECT above, so adding a column means changing
            // both.
            for (int column = 0; column < 13; ++column)
                fields << (query.isNull(column) ? QString("NULL") : query.value(column).toString());
            rows.push_back(fields.join('|').toStdString());
        }
    }
    QSqlDatabase::removeDatabase("import-check");
    return rows;
}

std::string storedRow(const char* utc, double ph, const QString& source, bool approximate = false) {
    const qint64 seconds = utcOf(utc);
    // The expected utc_offset is the local zone's offset at that moment, so it follows the zone
    // chosen in SetUp rather than a fixed number.
    const int offset = QDateTime::fromSecsSinceEpoch(seconds).offsetFromUtc();
    // The column order mirrors the SELECT in readingsIn. The device is expected empty, and every
    // frame is expected to carry the same min, max, ppm, kh, alarm, o2 and co2, so only the
    // moment, pH, the approximate flag and the source vary. QString::number(7.00) gives "7", which
    // matches how QVariant turns a stored 7.0 into text.
    return QStringList{QString::number(seconds),
                       QString::number(offset),
                       "",
                       QString::number(ph),
                       "6.9",
                       "7.1",
                       "12.5",
                       "8",
                       "20",
                       "1",
                       "0",
                       approximate ? "1" : "0",
                       source}
        .join('|')
        .toStdString();
}

class LogImportIntoStore : public ::testing::Test {
protected:
    // Set before any log is written, because storedRow reads the expected offsets from the local
    // zone.
    void SetUp() override { tivrel::test::useWarsawTime(); }

    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }
    QString storePath() const { return path(tivrel::kReadingsStoreFileName); }

    // A log of the program's own, in the locale the import reads, frame n with pH 7,00 + n/100.
    tivrel::test::ProgramLog newLog() const {
        // Logs go into the test's temporary folder under the same date formats the import reads by
        // default, so findLogsToImport can read their names.
        return tivrel::test::ProgramLog(folder.path(), tivrel::localeDateTimeFormats());
    }
    static void frames(tivrel::test::ProgramLog& log, std::initializer_list<const char*> moments) {
        // n counts frames within this one log, so each log starts again at pH 7,00: its first
        // frame is numberedFrame(700), its second numberedFrame(701).
        int n = 0;
        for (const char* moment : moments)
            log.frame(utcOf(moment), tivrel::test::numberedFrame(700 + n++));
    }

    // QTemporaryDir removes the folder with its contents when the fixture ends, so each test
    // starts with an empty folder and no store file.
    QTemporaryDir folder;
};

TEST_F(LogImportIntoStore, EveryLogOnceWithItsRowsAtTheirMoments) {
    // Four logs and one foreign CSV. 2 + 3 + 1 + 2 = 8 rows are expected to go in. The malformed
    // row in damaged and the cut-off last row of beingWritten make the 2 rows left out.
    auto overMidnight = newLog();
    frames(overMidnight, {"2026-12-11T22:58:10Z", "2026-12-11T23:01:00Z"});
    overMidnight.finish(utcOf("2026-12-11T23:05:00Z"));
    auto unplugged = newLog();
    // The third frame comes almost two days after the second, more than a day without rows, so it
    // is the one row expected with the approximate flag.
    frames(unplugged, {"2026-12-12T09:00:05Z", "2026-12-12T09:01:00Z", "2026-12-14T08:30:00Z"});
    unplugged.finish(utcOf("2026-12-14T08:40:00Z"));
    auto damaged = newLog();
    frames(damaged, {"2026-12-15T07:15:02Z"});
    // This row has three fields instead of nine, so the import must skip it and count it.
    damaged.appendBytes("07:16;7,05;6,90\r\n");
    damaged.finish(utcOf("2026-12-15T07:20:00Z"));
    auto beingWritten = newLog();
    frames(beingWritten, {"2026-12-16T10:00:00Z", "2026-12-16T10:01:00Z"});
    // With no finish and a half-written last row, this is a log still being written; its complete
    // rows are still expected to go in.
    beingWritten.appendBytes("11:02;7,0");
    // A CSV whose name is not a log name: it is kept out of the plan and counted in notLogs.
    QFile notes(path("notes.csv"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("pH;date\r\n");
    notes.close();

    tivrel::ReadingsStore store(storePath());
    const tivrel::LogImportPlan plan = tivrel::findLogsToImport(folder.path(), store);
    // The plan holds four files, not five, because notes.csv is not offered.
    EXPECT_EQ(plan.files.size(), 4);
    std::vector<std::pair<int, int>> progress;
    // The callback is recorded to check that it is called once per file, after each file, with the
    // plan's total.
    const tivrel::LogImportSummary summary =
        tivrel::importLogs(plan, DateOrder::AsFormat, store,
                           [&](int done, int total) { progress.emplace_back(done, total); });
    EXPECT_EQ(summary.filesImported, 4);
    EXPECT_EQ(summary.rows, 8);
    EXPECT_EQ(summary.rowsLeftOut, 2);
    EXPECT_EQ(summary.approximateRows, 1);
    EXPECT_EQ(summary.filesLeftOut, 0);
    EXPECT_EQ(summary.notLogs, 1);
    EXPECT_TRUE(summary.storeError.isEmpty()) << summary.storeError.toStdString();
    // These words name the format the log names were read under: the month-first format the logs
    // were written with.
    EXPECT_EQ(summary.dateOrder, QString::fromUtf8("miesiąc/dzień/rok (%m/%d/%y)"));
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    EXPECT_EQ(summary.text,
              QString::fromUtf8(
                  "Zaimportowano dzienniki CSV: 4 pliki, 8 wierszy. Pominięte wiersze, których "
                  "nie dało się odczytać: 2. Wiersze z przybliżonym dniem (po przerwie dłuższej "
                  "niż doba): 1. Pominięte pliki CSV, które nie są dziennikami programu: 1. Daty "
                  "z nazw plików odczytano jako: miesiąc/dzień/rok (%m/%d/%y)."));

    const std::vector<std::string> expected{
        storedRow("2026-12-11T22:58:10Z", 7.00, overMidnight.fileName()),
        storedRow("2026-12-11T23:01:00Z", 7.01, overMidnight.fileName()),
        storedRow("2026-12-12T09:00:05Z", 7.00, unplugged.fileName()),
        storedRow("2026-12-12T09:01:00Z", 7.01, unplugged.fileName()),
        storedRow("2026-12-14T08:30:00Z", 7.02, unplugged.fileName(), true),
        storedRow("2026-12-15T07:15:02Z", 7.00, damaged.fileName()),
        storedRow("2026-12-16T10:00:00Z", 7.00, beingWritten.fileName()),
        storedRow("2026-12-16T10:01:00Z", 7.01, beingWritten.fileName())};
    EXPECT_EQ(readingsIn(storePath()), expected);

    // Again: nothing is offered, and an old plan adds nothing either.
    const tivrel::LogImportPlan again = tivrel::findLogsToImport(folder.path(), store);
    // The old plan still lists all four files.
    EXPECT_TRUE(again.files.isEmpty());
    EXPECT_EQ(again.alreadyImported, 4);
    // Importing that plan again is expected to find each file already in the store and add no row.
    const tivrel::LogImportSummary twice = tivrel::importLogs(plan, DateOrder::AsFormat, store);
    EXPECT_EQ(twice.filesImported, 0);
    EXPECT_EQ(twice.alreadyImported, 4);
    EXPECT_EQ(readingsIn(storePath()), expected);

    // The log written meanwhile is finished: by its end name it is the log imported already.
    beingWritten.finish(utcOf("2026-12-16T11:00:00Z"));
    // Finishing gives the log a name with both a start part and an end part. Its start part
    // matches the log imported earlier, so it is not offered again.
    const tivrel::LogImportPlan finished = tivrel::findLogsToImport(folder.path(), store);
    EXPECT_TRUE(finished.files.isEmpty()) << finished.files.join(", ").toStdString();
    EXPECT_EQ(finished.alreadyImported, 4);
}

TEST_F(LogImportIntoStore, LogsFromAnotherLocaleInTheOtherOrder) {
    // "12-11-26" and "12-13-26": written under "%m/%d/%y", read by a user whose locale puts
    // the day first, who says the logs came the other way round.
    for (const char* day : {"2026-12-11T09:00:00Z", "2026-12-13T09:00:00Z"}) {
        // Each log holds one frame on its day and is finished five minutes later.
        auto log = newLog();
        log.frame(utcOf(day));
        log.finish(utcOf(day) + 300);
    }
    tivrel::ReadingsStore store(storePath());
    // The store's list of imported logs and explicit formats replace the locale's, as for a reader
    // whose locale puts the day first.
    tivrel::LogImportPlan plan =
        tivrel::findLogsToImport(folder.path(), store.importedLogs(), {"%d/%m/%y", "%T"});
    ASSERT_EQ(plan.files.size(), 2);

    const auto asLocale = tivrel::importLogs(plan, DateOrder::AsFormat, store);
    // Read day first, "12-11-26" is 12 November and imports, while "12-13-26" would need a 13th
    // month and is left out.
    EXPECT_EQ(asLocale.filesImported, 1) << "12 November; the 13th month is none";
    EXPECT_EQ(asLocale.filesLeftOut, 1);
    EXPECT_EQ(asLocale.dateOrder, QString::fromUtf8("dzień/miesiąc/rok (%d/%m/%y)"));
    // The problem text names the order that was tried, so the user can see why the file did not
    // read.
    EXPECT_NE(asLocale.files[1].problem.indexOf("dzień/miesiąc/rok"), -1)
        << asLocale.files[1].problem.toStdString();

    // A separate store is needed, because the first store already holds the November log and would
    // count it as imported.
    tivrel::ReadingsStore otherStore(path("other.sqlite"));
    // Swapping day and month turns the plan's "%d/%m/%y" back into the writer's "%m/%d/%y", so
    // both files read, on 11 and 13 December.
    const auto swapped = tivrel::importLogs(plan, DateOrder::DayMonthSwap, otherStore);
    EXPECT_EQ(swapped.filesImported, 2);
    EXPECT_EQ(swapped.dateOrder, QString::fromUtf8("miesiąc/dzień/rok (%m/%d/%y)"));
    const std::vector<std::string> rows = readingsIn(path("other.sqlite"));
    ASSERT_EQ(rows.size(), 2u);
    // Only the utc column is compared here: the text before the first '|'.
    EXPECT_EQ(rows[0].substr(0, rows[0].find('|')), std::to_string(utcOf("2026-12-11T09:00:00Z")));
    EXPECT_EQ(rows[1].substr(0, rows[1].find('|')), std::to_string(utcOf("2026-12-13T09:00:00Z")));
}

TEST_F(LogImportIntoStore, AStoreThatRefusesIsToldOnceAndChangesNothing) {
    auto log = newLog();
    frames(log, {"2026-12-11T09:00:00Z", "2026-12-11T09:01:00Z"});
    log.finish(utcOf("2026-12-11T09:05:00Z"));
    auto other = newLog();
    frames(other, {"2026-12-12T09:00:00Z"});
    other.finish(utcOf("2026-12-12T09:05:00Z"));
    // Not a readings store: never overwritten.
    QFile foreign(storePath());
    // The file is written before the store opens, so the store path already holds text that is not
    // a database.
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("a spreadsheet, not a database\n");
    foreign.close();

    tivrel::ReadingsStore store(storePath());
    const tivrel::LogImportPlan plan = tivrel::findLogsToImport(folder.path(), store);
    ASSERT_EQ(plan.files.size(), 2);
    // The plan is still made with both files, so the failure appears only when rows are written.
    const auto summary = tivrel::importLogs(plan, DateOrder::AsFormat, store);
    EXPECT_EQ(summary.filesImported, 0);
    EXPECT_EQ(summary.filesLeftOut, 2);
    EXPECT_FALSE(summary.storeError.isEmpty());
    // Each file left out carries the store error as its problem, while the summary text names that
    // error only once.
    EXPECT_EQ(summary.files[0].problem, summary.storeError);
    EXPECT_EQ(summary.text.count(summary.storeError), 1) << summary.text.toStdString();
    ASSERT_TRUE(foreign.open(QIODevice::ReadOnly));
    // The foreign file's bytes are unchanged after the failed import.
    EXPECT_EQ(foreign.readAll(), "a spreadsheet, not a database\n");
}

} // namespace
