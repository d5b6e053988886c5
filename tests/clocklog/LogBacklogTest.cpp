// The rows that wait while the log cannot be written: their order and bound, the file layer
// that writes them all or none and cuts away half a row, and what the user is told.
#include "core/AppError.h"
#include "core/TextFile.h"
#include "core/log/LogNotices.h"
#include "core/log/RowQueue.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using tivrel::RowQueue;

std::vector<std::string> rowsNumbered(std::size_t from, std::size_t to) {
    std::vector<std::string> rows;
    for (std::size_t n = from; n < to; ++n)
        rows.push_back("row " + std::to_string(n));
    return rows;
}

TEST(RowQueue, GivesRowsBackOldestFirstInPiecesUntilEmpty) {
    RowQueue queue;
    for (const std::string& row : rowsNumbered(0, 5))
        queue.push(row);
    EXPECT_EQ(queue.front(2), rowsNumbered(0, 2));
    queue.popFront(2);
    queue.push("row 5");
    EXPECT_EQ(queue.front(100), rowsNumbered(2, 6));
    queue.popFront(100);
    EXPECT_TRUE(queue.empty());
}

TEST(RowQueue, HoldsAWeekOfMinutesAndPastItTheNewestWeek) {
    RowQueue queue;
    ASSERT_EQ(queue.capacity(), 10'080u);
    for (const std::string& row : rowsNumbered(0, 10'080))
        queue.push(row);
    EXPECT_EQ(queue.size(), 10'080u);
    EXPECT_EQ(queue.dropped(), 0u) << "a whole week is kept";

    for (const std::string& row : rowsNumbered(10'080, 10'085))
        queue.push(row);
    EXPECT_EQ(queue.size(), 10'080u);
    EXPECT_EQ(queue.dropped(), 5u);
    EXPECT_EQ(queue.front(1), rowsNumbered(5, 6)) << "the oldest gave way";
    EXPECT_EQ(queue.front(10'080).back(), "row 10084");

    queue.popFront(10'000);
    EXPECT_EQ(queue.dropped(), 5u) << "counted until nothing waits";
    queue.popFront(80);
    EXPECT_EQ(queue.dropped(), 0u);
}

class LogFileWrites : public ::testing::Test {
protected:
    std::string path(const char* name) const { return folder.filePath(name).toStdString(); }
    std::string read(const char* name) const {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<missing>";
    }
    void write(const char* name, const std::string& bytes) const {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    QTemporaryDir folder;
};

// What a write cut short by a full disk, or a program killed in the middle of one, leaves.
TEST_F(LogFileWrites, HalfARowAtTheEndIsCutAwayBeforeTheNextRows) {
    struct Case {
        const char* left;
        const char* kept;
    };
    for (const Case& c :
         {Case{"H\r\n08:15:02;7,05\r\n08:16;7,0", "H\r\n08:15:02;7,05\r\n"},
          Case{"H\r\n08:15:02;7,05\r\n08:16;7,05\r", "H\r\n08:15:02;7,05\r\n"},
          Case{"H\r\n08:15:02;7,05\r\n", "H\r\n08:15:02;7,05\r\n"}, Case{"Time;P", ""}}) {
        SCOPED_TRACE(c.left);
        write("log.csv", c.left);
        tivrel::appendTextLines(path("log.csv"), {"08:17;7,10", "08:18;7,11"});
        EXPECT_EQ(read("log.csv"), std::string(c.kept) + "08:17;7,10\r\n08:18;7,11\r\n");
    }
    // Half a row far back from the end: the search for the last line end crosses blocks.
    const std::string longRow(10'000, 'x');
    write("long.csv", "H\r\n" + longRow);
    tivrel::appendTextLines(path("long.csv"), {"08:17;7,10"});
    EXPECT_EQ(read("long.csv"), "H\r\n08:17;7,10\r\n");
}

TEST_F(LogFileWrites, AppendingToAMissingFileIsFileNotFoundAndMakesNone) {
    try {
        tivrel::appendTextLines(path("gone.csv"), {"08:17;7,10"});
        FAIL() << "no error";
    } catch (const tivrel::InOutError& error) {
        EXPECT_EQ(error.code(), 2);
    }
    EXPECT_EQ(read("gone.csv"), "<missing>");
}

TEST_F(LogFileWrites, ANewFileIsNeverMadeOverAnother) {
    write("taken.csv", "someone's\r\n");
    EXPECT_FALSE(tivrel::createNewTextFile(path("taken.csv"), {"H", "row"}));
    EXPECT_EQ(read("taken.csv"), "someone's\r\n");
    EXPECT_TRUE(tivrel::createNewTextFile(path("free.csv"), {"H", "row"}));
    EXPECT_EQ(read("free.csv"), "H\r\nrow\r\n");
    EXPECT_THROW(tivrel::createNewTextFile(path("no folder/x.csv"), {"H"}), tivrel::InOutError);
}

// The notices over a failing log's life: one when it fails, none per further failing row, one
// when rows start giving way, one when it is written again; a log that ends with a failure is
// told once and leaves nothing failing.
TEST(LogNotices, OneNoticePerChangeNotPerRow) {
    using tivrel::LogCondition;
    const QString where = QStringLiteral("/t/2009-03-14 {081502}.csv");
    struct Step {
        LogCondition condition;
        QStringList summaries;
        bool failing;
    };
    const QString failing = QString::fromUtf8("Dziennik CSV nie jest zapisywany");
    const QString dropping = QString::fromUtf8("Dziennik CSV traci najstarsze pomiary");
    const QString working = QString::fromUtf8("Dziennik CSV znów jest zapisywany");
    const QString ended = QString::fromUtf8("Dziennik CSV zakończony z błędem");
    const QString remade = QString::fromUtf8("Plik dziennika CSV zniknął");
    const std::vector<Step> steps{
        {{"", where, 0, 0, false}, {}, false},
        {{"Disk full", where, 1, 0, false}, {failing}, true},
        {{"Disk full", where, 2, 0, false}, {}, true},
        {{"File access denied", where, 3, 0, false}, {}, true},
        {{"Disk full", where, 10'080, 1, false}, {dropping}, true},
        {{"Disk full", where, 10'080, 2, false}, {}, true},
        {{"", where, 0, 0, false}, {working}, false},
        {{"", where, 0, 0, false}, {}, false},
        {{"Disk full", where, 1, 0, false}, {failing}, true},
        {{"File not found", where, 0, 0, true}, {ended}, false},
        {{"", where, 0, 0, false, true}, {remade}, false},
    };
    tivrel::LogNotices notices;
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(++n);
        QStringList summaries;
        for (const tivrel::Notice& notice : notices.after(step.condition)) {
            summaries << notice.summary;
            EXPECT_TRUE(notice.body.contains(where)) << "says where";
        }
        EXPECT_EQ(summaries, step.summaries);
        EXPECT_EQ(notices.failing(), step.failing);
    }
}

} // namespace
