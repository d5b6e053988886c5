// The store's file as other programs see it: what a reading becomes, foreign files left alone,
// the import's once-only files, and the journal where WAL cannot work.
#include "store/ReadingsStore.h"

#include "store/ReadingsSchema.h"
#include "tests/store/StoreFileReader.h"
#include "tests/store/StoreTestReadings.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using tivrel::ReadingsStore;
using tivrel::StoredReading;
using tivrel::test::readingAt;
using tivrel::test::StoreFileReader;
using tivrel::test::TempFolder;

// Files default to the name kReadingsStoreFileName gives.
QString pathIn(const TempFolder& folder, const char* name = tivrel::kReadingsStoreFileName) {
    return QString::fromStdString(folder.path(name));
}

// A missing file reads as a marker rather than as empty bytes, so a file that vanishes cannot
// equal an empty one.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// One reading has every field set, another only a time and a device, and a third comes from a
// second store on the same file; all three rows come back in order, with the unset fields as SQL
// NULL.
TEST(ReadingsStoreFile, HoldsEachReadingsValuesAndNullsInOrderAcrossRuns) {
    TempFolder folder;
    StoredReading full = readingAt(1'800'000'000, 7.05);
    full.offsetSeconds = 7200;
    full.phMin = 6.9;
    full.phMax = 7.1;
    full.ppm = 15.5;
    full.kh = 7;
    full.alarm = 20;
    full.o2 = true;
    full.co2 = false;
    StoredReading empty;
    empty.utcSeconds = 1'800'000'060;
    empty.device = QStringLiteral("FTDI_FT232R_USB_UART_A50285BI");
    {
        ReadingsStore store(pathIn(folder));
        EXPECT_FALSE(QFile::exists(pathIn(folder))) << "the file is made by the first write";
        EXPECT_EQ(store.add(full).failure, "");
        EXPECT_EQ(store.add(empty).failure, "");
        EXPECT_EQ(store.waiting(), 0u);
    }
    {
        ReadingsStore again(pathIn(folder));
        EXPECT_EQ(again.add(readingAt(1'800'000'120)).failure, "");
    }
    StoreFileReader file(pathIn(folder));
    const auto rows = file.rows(QStringLiteral(
        "SELECT utc, utc_offset, device, ph, ph_min, ph_max, ppm, kh, alarm, o2, co2, "
        "approximate, source, typeof(ph), typeof(o2) FROM readings ORDER BY id"));
    ASSERT_EQ(rows.size(), 3u);
    // kh 7 and alarm 20 come back as reals, and o2 true and co2 false as 1 and 0; a live reading
    // has approximate 0 and an empty source.
    EXPECT_EQ(rows[0], (QVariantList{1'800'000'000LL, 7200, "ttyUSB0", 7.05, 6.9, 7.1, 15.5, 7.0,
                                     20.0, 1, 0, 0, "", "real", "integer"}));
    EXPECT_EQ(rows[1][2], "FTDI_FT232R_USB_UART_A50285BI");
    // Columns 3 to 10 are ph through co2, all unset on the second reading.
    for (int column = 3; column <= 10; ++column)
        EXPECT_TRUE(rows[1][column].isNull()) << "column " << column;
    EXPECT_EQ(rows[1][13], "null");
    EXPECT_EQ(rows[2][0], 1'800'000'120LL);
    // The file carries the schema's version number and runs in WAL where the folder allows it.
    EXPECT_EQ(file.value(QStringLiteral("PRAGMA user_version")),
              tivrel::readings_schema::kUserVersion);
    EXPECT_EQ(file.value(QStringLiteral("PRAGMA journal_mode")), "wal");
    EXPECT_EQ(file.value(QStringLiteral("PRAGMA integrity_check")), "ok");
}

// Exactly one of bytes and statements makes the file: statements when non-null, bytes otherwise.
struct ForeignCase {
    const char* name;
    QByteArray bytes;       // the file's bytes as written, when not made by SQL
    const char* statements; // else what an sqlite3 session leaves there
    const char* failure;
};

// Gives each case its name in failure messages.
void PrintTo(const ForeignCase& c, std::ostream* out) {
    *out << c.name;
}

class ForeignFiles : public ::testing::TestWithParam<ForeignCase> {};

// A file that is not a readings store of this layout is told and never touched; the readings
// wait, as for any store that cannot be written.
TEST_P(ForeignFiles, AreToldAndLeftAsTheyAre) {
    TempFolder folder;
    const QString path = pathIn(folder);
    // The sqlite3 command-line program must be on the path; the file path goes in single quotes.
    if (GetParam().statements) {
        ASSERT_EQ(
            std::system(
                ("sqlite3 '" + path.toStdString() + "' \"" + GetParam().statements + "\"").c_str()),
            0);
    } else {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().bytes);
    }
    const QByteArray before = bytesOf(path);
    {
        ReadingsStore store(path);
        // The first add reports this case's failure text and the file it concerns; the second
        // shows both readings kept waiting, and an import is refused with a message.
        const tivrel::StoreCondition first = store.add(readingAt(1));
        EXPECT_EQ(first.failure, GetParam().failure);
        EXPECT_EQ(first.where, path);
        EXPECT_EQ(store.add(readingAt(2)).waiting, 2u);
        EXPECT_NE(store.addImportedLog({QStringLiteral("a.csv"), {readingAt(3)}, 0}), QString());
    }
    // The file's bytes are unchanged and no WAL file was left beside it.
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_FALSE(QFile::exists(path + "-wal"));
}

// Plain text, a database with another table, and a readings table marked user_version 2 each give
// their own failure text, the last one naming the version.
INSTANTIATE_TEST_SUITE_P(
    Table, ForeignFiles,
    ::testing::Values(ForeignCase{"Text", "Time;PH;PHmin\n12:00;7,05;6,90\n", nullptr,
                                  "plik nie jest bazą pomiarów programu"},
                      ForeignCase{"OtherProgramsDatabase",
                                  {},
                                  "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('x');",
                                  "plik jest bazą danych innego programu"},
                      ForeignCase{"LaterLayout",
                                  {},
                                  "CREATE TABLE readings (utc INTEGER); PRAGMA user_version=2;",
                                  "baza pomiarów nowszej wersji programu (wersja 2)"}),
    [](const auto& param) { return std::string(param.param.name); });

// A log's file name is its once-only key: a second add returns a message naming it and adds no
// rows, and a log with no readings is still listed.
TEST(ReadingsStoreFile, TakesEachImportedLogOnceAndListsThem) {
    TempFolder folder;
    ReadingsStore store(pathIn(folder));
    StoredReading guessed = readingAt(100);
    guessed.device.clear();
    guessed.approximate = true;
    const tivrel::ImportedLog log{
        QStringLiteral("2026-12-01 {120000}.csv"), {readingAt(40), guessed}, 3};
    EXPECT_EQ(store.addImportedLog(log), QString());
    const QString again = store.addImportedLog(log);
    EXPECT_TRUE(again.contains(log.fileName)) << again.toStdString();
    EXPECT_EQ(store.addImportedLog({QStringLiteral("2026-11-30 {080000}.csv"), {}, 0}), QString());
    // The log added later is listed first, so the list is not in the order of adding.
    EXPECT_EQ(store.importedLogs(),
              (QStringList{"2026-11-30 {080000}.csv", "2026-12-01 {120000}.csv"}));

    StoreFileReader file(pathIn(folder));
    // Every imported row has the log's file name as its source; the cleared device stays empty and
    // approximate is 1.
    EXPECT_EQ(file.rows(QStringLiteral(
                  "SELECT utc, device, approximate, source FROM readings ORDER BY id")),
              (std::vector<QVariantList>{{40LL, "ttyUSB0", 0, log.fileName},
                                         {100LL, "", 1, log.fileName}}));
    // The log's third value, 3, is kept as left_out beside its 2 rows.
    EXPECT_EQ(file.rows(QStringLiteral("SELECT rows, left_out FROM imported_logs WHERE "
                                       "file_name LIKE '2026-12-01%'")),
              (std::vector<QVariantList>{{2, 3}}));
}

// Where the folder cannot hold the shared memory WAL needs beside the file (here a folder stands
// where it would be made, as a network folder refuses it), the rollback journal does.
TEST(ReadingsStoreFile, FallsBackToTheRollbackJournalWhereWalCannotWork) {
    TempFolder folder;
    const QString path = pathIn(folder);
    // A folder under the -shm name keeps the shared-memory file from being made.
    ASSERT_TRUE(QDir().mkdir(path + "-shm"));
    {
        ReadingsStore store(path);
        for (qint64 utc = 1; utc <= 3; ++utc)
            EXPECT_EQ(store.add(readingAt(utc)).failure, "") << utc;
    }
    {
        // A later run on the same folder, its file still marked for the rollback journal.
        ReadingsStore later(path);
        EXPECT_EQ(later.add(readingAt(4)).failure, "");
    }
    StoreFileReader file(path);
    EXPECT_EQ(file.times(), (std::vector<qint64>{1, 2, 3, 4}));
    // The file ends in rollback journal mode and stays whole.
    EXPECT_EQ(file.value(QStringLiteral("PRAGMA journal_mode")), "delete");
    EXPECT_EQ(file.value(QStringLiteral("PRAGMA integrity_check")), "ok");
}

// A store made in WAL by an earlier run, in a folder that now refuses it.
TEST(ReadingsStoreFile, LeavesWalForTheRollbackJournalWhenTheFolderStopsTakingIt) {
    TempFolder folder;
    const QString path = pathIn(folder);
    {
        ReadingsStore store(path);
        EXPECT_EQ(store.add(readingAt(1)).failure, "");
    }
    // The folder under the -shm name appears only after the first store is closed, so that run
    // used WAL and the second must leave it.
    ASSERT_TRUE(QDir().mkdir(path + "-shm"));
    {
        ReadingsStore store(path);
        EXPECT_EQ(store.add(readingAt(2)).failure, "");
    }
    StoreFileReader file(path);
    // Both readings are there, and the mode left in the file is the rollback journal's.
    EXPECT_EQ(file.times(), (std::vector<qint64>{1, 2}));
    EXPECT_EQ(file.value(QStringLiteral("PRAGMA journal_mode")), "delete");
}

} // namespace
