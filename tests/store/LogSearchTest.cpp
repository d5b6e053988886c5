// Which files of a working folder the import offers: the program's logs the store lacks, each
// log once, and nothing else, whatever else lies there.
#include "store/LogImport.h"
#include "tests/store/ProgramLog.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using tivrel::test::utcOf;

const tivrel::DateTimeFormats kPolish{"%d.%m.%Y", "%H:%M:%S"};

class LogSearch : public ::testing::Test {
protected:
    void SetUp() override {
        tivrel::test::useWarsawTime();
        finished = writeLog("2026-12-11T07:15:02Z", "2026-12-11T08:31:10Z");
        stillWritten = writeLog("2026-12-12T06:00:00Z", nullptr);
        // Renamed at its end while the folder was being looked at: both names are there.
        tivrel::test::ProgramLog log(folder.path(), kPolish);
        log.frame(utcOf("2026-12-10T05:00:00Z"));
        renamedStart = log.fileName();
        const QByteArray startBytes = bytesOf(renamedStart);
        log.finish(utcOf("2026-12-10T06:00:00Z"));
        renamed = log.fileName();
        ASSERT_EQ(renamed, "10.12.2026 {060000}    10.12.2026 {070000}.csv");
        put(renamedStart, startBytes);

        // Not logs: counted when they look like CSV files, passed over otherwise.
        put("notes.csv", "pH;date\r\n7,05;11.12.2026\r\n");
        put("11.12.2026 {120000}.csv", "Time;PH\r\n12:00:00;7,05\r\n");
        put("tivrel7-readings.sqlite", "SQLite format 3");
        put("akwarium.tvr", "7,00\r\n");
        ASSERT_TRUE(QDir(folder.path()).mkdir("13.12.2026 {010000}.csv"));
        // A pipe under a log's name must be passed over without waiting for a writer.
        ASSERT_EQ(::mkfifo(QFile::encodeName(path("14.12.2026 {010000}.csv")).constData(), 0600),
                  0);
    }

    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }
    void put(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray bytesOf(const QString& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString writeLog(const char* start, const char* end) {
        tivrel::test::ProgramLog log(folder.path(), kPolish);
        log.frame(utcOf(start));
        log.frame(utcOf(start) + 60);
        if (end)
            log.finish(utcOf(end));
        return log.fileName();
    }

    QTemporaryDir folder;
    QString finished, stillWritten, renamed, renamedStart;
};

TEST_F(LogSearch, OffersEachLogOnceAndCountsTheCsvFilesThatAreNot) {
    const tivrel::LogImportPlan plan = tivrel::findLogsToImport(folder.path(), {}, kPolish);
    EXPECT_EQ(plan.files, QStringList({renamed, finished, stillWritten}));
    EXPECT_EQ(plan.notLogs, 2);
    EXPECT_EQ(plan.alreadyImported, 0);
    EXPECT_EQ(plan.folder, folder.path());
    EXPECT_EQ(plan.formats.shortDate, kPolish.shortDate);
}

TEST_F(LogSearch, LeavesOutWhatTheStoreHoldsByNameOrByStartName) {
    struct Case {
        const char* what;
        QStringList imported;
        QStringList offered;
        int alreadyImported;
    };
    for (const Case& c : {
             Case{"the finished log", {finished}, {renamed, stillWritten}, 1},
             // Imported while it was written: its end name is the same log.
             Case{"the renamed log by its start name", {renamedStart}, {finished, stillWritten}, 1},
             Case{"the renamed log by its end name", {renamed}, {finished, stillWritten}, 1},
             Case{"all of them", {renamed, finished, stillWritten}, {}, 3},
             Case{"files no longer there",
                  {"01.01.2020 {000000}.csv", "x.csv"},
                  {renamed, finished, stillWritten},
                  0},
         }) {
        const tivrel::LogImportPlan plan =
            tivrel::findLogsToImport(folder.path(), c.imported, kPolish);
        EXPECT_EQ(plan.files, c.offered) << c.what;
        EXPECT_EQ(plan.alreadyImported, c.alreadyImported) << c.what;
    }
}

TEST(LogSearchFolder, AMissingFolderOffersNothing) {
    const tivrel::LogImportPlan plan =
        tivrel::findLogsToImport("/nonexistent/tivrel7-logs", {}, kPolish);
    EXPECT_TRUE(plan.files.isEmpty());
    EXPECT_EQ(plan.notLogs, 0);
}

} // namespace
