// The window's log step and the store: each CSV row's frame becomes a stored reading at the
// moment it was handled; a store that cannot be written is told once, waits, and never touches
// the CSV log.
#include "mqtt/DeviceId.h"
#include "store/LogImport.h"
#include "store/ReadingsStore.h"
#include "tests/store/ReadOnlyFile.h"
#include "tests/store/StoreFileReader.h"
#include "tests/support/window/LogWindowFixture.h"

#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

using tivrel::test::ReadOnlyFile;
using tivrel::test::StoreFileReader;
using tivrel::test::testFrame;

// Parses the moment in the process's local time zone, so the seconds match a frame moment written
// as local wall-clock time.
qint64 utcOf(const char* localMoment) {
    return QDateTime::fromString(QString::fromLatin1(localMoment), "yyyy-MM-dd hh:mm:ss")
        .toSecsSinceEpoch();
}

// What the process writes on standard error meanwhile.
class StandardErrorCapture {
public:
    // Flushes stderr first so buffered text still goes to the real stream. It then keeps a
    // duplicate of descriptor 2 and points 2 at an unnamed temporary file, so anything written to
    // descriptor 2 lands in the file until restore().
    StandardErrorCapture() : file_(std::tmpfile()) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        ::dup2(::fileno(file_), 2);
    }
    // Restores first, so descriptor 2 no longer refers to the file when the file is closed.
    ~StandardErrorCapture() {
        restore();
        std::fclose(file_);
    }
    // Ends the capture before reading, so nothing written after the first call is caught and a
    // second call returns the same text. The file is read from its start, one byte at a time.
    std::string text() {
        restore();
        std::string all;
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;)
            all += static_cast<char>(c);
        return all;
    }

private:
    // saved_ is -1 once restored, so the work runs at most once, whether text() or the destructor
    // calls it. The flush sends text still in stderr's buffer to the file rather than the
    // terminal.
    void restore() {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    std::FILE* file_;
    int saved_ = -1;
};

// Records the seconds of every reading the form hands on through readingStored, so a test can
// compare what was handed with what the store file holds.
class WindowStore : public tivrel::test::LogWindowFixture {
protected:
    void SetUp() override {
        createShown();
        QObject::connect(
            form.get(), &TForm1::readingStored, form.get(),
            [this](const tivrel::StoredReading& reading) { handed.push_back(reading.utcSeconds); });
    }
    QString storePath() const { return pathIn(QString::fromLatin1("tivrel7-readings.sqlite")); }
    std::vector<qint64> stored() const { return StoreFileReader(storePath()).times(); }
    // The CSV log's rows, by the file they are in, header left out.
    std::vector<std::string> csvRows() const {
        std::vector<std::string> rows;
        for (const auto& [name, bytes] : logFiles()) {
            if (!name.ends_with(".csv"))
                continue;
            // The first line of each file is taken as the header. Only lines ended by a newline
            // count as rows, so a partly written last line is left out.
            std::size_t start = bytes.find('\n') + 1;
            for (std::size_t end; (end = bytes.find('\n', start)) != std::string::npos;
                 start = end + 1)
                rows.push_back(bytes.substr(start, end - start));
        }
        return rows;
    }
    // Keeps only notifications containing the text both store summaries begin with, so notices
    // from the CSV log are not counted.
    QStringList storeNotices() const {
        return desktop.notifications.filter(QString::fromUtf8("Baza pomiarów"));
    }

    std::vector<qint64> handed;
};

TEST_F(WindowStore, EachCsvRowsFrameIsStoredWithTheMomentItWasHandled) {
    tick();
    ASSERT_EQ(frameAt("2026-12-13 10:00:05"), "");
    ASSERT_EQ(frameAt("2026-12-13 10:00:40"), ""); // the same minute: no row
    ASSERT_EQ(frameAt("2026-12-13 10:01:10", testFrame("16,0", "0", "1")), "");
    untick();
    ASSERT_EQ(frameAt("2026-12-13 10:02:10"), ""); // the log ends: no row
    tick();
    ASSERT_EQ(frameAt("2026-12-13 10:02:20"), ""); // a new log's first row

    // Five frames give three rows: the second frame of 10:00 and the frame after the log ended
    // give none. The store holds exactly the rows' moments, not every frame's.
    EXPECT_EQ(csvRows().size(), 3u);
    const std::vector<qint64> moments{utcOf("2026-12-13 10:00:05"), utcOf("2026-12-13 10:01:10"),
                                      utcOf("2026-12-13 10:02:20")};
    EXPECT_EQ(stored(), moments);
    EXPECT_EQ(handed, moments);
    const auto rows = StoreFileReader(storePath())
                          .rows(QStringLiteral("SELECT device, ph, ppm, kh, alarm, o2, co2, "
                                               "utc_offset FROM readings ORDER BY id"));
    ASSERT_EQ(rows.size(), 3u);
    // The expected device is derived like the MQTT device id from Edit1's text, so it follows
    // whatever the fixture puts there.
    const QString device = QString::fromStdString(tivrel::mqttDeviceId(form->Edit1->text(), {}));
    // One offset serves all rows, because the three moments are minutes apart on the same day.
    const int offset = QDateTime::fromSecsSinceEpoch(moments[0]).offsetFromUtc();
    // Columns follow the SELECT's order. The testFrame arguments "16,0", "0" and "1" show up in
    // row 1 as ppm 16.0, o2 0 and co2 1, the comma being the decimal mark.
    EXPECT_EQ(rows[0], (QVariantList{device, 7.05, 15.5, 7.0, 20.0, 1, 0, offset}));
    EXPECT_EQ(rows[1], (QVariantList{device, 7.05, 16.0, 7.0, 20.0, 0, 1, offset}));
    EXPECT_TRUE(storeNotices().isEmpty());
    expectOnlyTheExpectedBoxes();
}

// The rows of a log written while the store was written are in it already: the import, which
// would bring them in again without the device's name, never offers that log, open or finished.
TEST_F(WindowStore, ALogWrittenBesideTheStoreIsNeverOfferedForImport) {
    tick();
    ASSERT_EQ(frameAt("2026-12-13 10:00:05"), "");
    ASSERT_EQ(frameAt("2026-12-13 10:01:10"), "");
    const QString folder = QString::fromStdString(folderPath());
    // An empty list: neither the open nor the finished log may be offered.
    const QStringList notStored = QStringList();
    // Each call opens a ReadingsStore of its own on the window's file and drops it on return, so
    // each check sees the file as it is at that moment.
    auto offered = [&] {
        tivrel::ReadingsStore store(storePath());
        return tivrel::findLogsToImport(folder, store.importedLogs(), desktop.formats).files;
    };
    EXPECT_EQ(offered(), notStored) << "the open log";
    untick();
    ASSERT_EQ(frameAt("2026-12-13 10:02:10"), ""); // the log gets its end name
    EXPECT_EQ(offered(), notStored) << "the finished log";
    ASSERT_EQ(csvRows().size(), 2u);
    EXPECT_EQ(stored().size(), 2u);
}

TEST_F(WindowStore, AStoreThatCannotBeWrittenIsToldOnceAndTheCsvLogGoesOn) {
    // The store's path stays read-only while readOnly holds it or until release(). Where that
    // cannot be set up, the test is skipped, not failed.
    ReadOnlyFile readOnly(storePath());
    if (!readOnly.mounted())
        GTEST_SKIP() << "cannot bind-mount here";
    tick();
    for (const char* moment : {"2026-12-13 10:00:05", "2026-12-13 10:01:05", "2026-12-13 10:02:05"})
        ASSERT_EQ(frameAt(moment), "");

    EXPECT_EQ(csvRows().size(), 3u) << "the CSV log is written as ever";
    // No held-back rows and no CSV notice: the store failing must not hold up the CSV log.
    EXPECT_TRUE(form->LogBacklog.rows.empty());
    EXPECT_TRUE(desktop.notifications.filter(QStringLiteral("Dziennik CSV")).isEmpty());
    ASSERT_EQ(storeNotices().size(), 1);
    EXPECT_TRUE(storeNotices()[0].contains(storePath())) << storeNotices()[0].toStdString();
    // Each of the three frames waits in memory, and the retry timer runs to try again.
    EXPECT_EQ(form->Store->waiting(), 3u);
    ASSERT_TRUE(form->StoreRetryTimer && form->StoreRetryTimer->isActive());

    readOnly.release();
    form->StoreRetryTimerTimer(); // the retry timer's step, without its five seconds
    EXPECT_EQ(form->Store->waiting(), 0u);
    // With nothing waiting, the timer stops, so a working store is not retried.
    EXPECT_FALSE(form->StoreRetryTimer->isActive());
    EXPECT_EQ(stored(),
              (std::vector<qint64>{utcOf("2026-12-13 10:00:05"), utcOf("2026-12-13 10:01:05"),
                                   utcOf("2026-12-13 10:02:05")}));
    // Exactly two notices: the failure once for three failing frames, then the return once.
    ASSERT_EQ(storeNotices().size(), 2);
    EXPECT_TRUE(storeNotices()[1].startsWith(QString::fromUtf8("Baza pomiarów znów")));
    expectOnlyTheExpectedBoxes();
}

// Two cases share one folder, each with its own window, so the second case finds the store file
// the first one left. The count taken before each case makes each case check only its own two
// readings.
TEST_F(WindowStore, TheCloseTriesOnceMoreAndCountsWhatIsLost) {
    for (const bool writableByTheClose : {true, false}) {
        SCOPED_TRACE(writableByTheClose);
        if (!form)
            SetUp(); // a window of its own for each case, in the same folder
        // Counts zero while no store file exists yet.
        const std::size_t before = QFile::exists(storePath()) ? stored().size() : 0;
        ReadOnlyFile readOnly(storePath());
        if (!readOnly.mounted())
            GTEST_SKIP() << "cannot bind-mount here";
        tick();
        ASSERT_EQ(frameAt("2026-12-13 11:00:05"), "");
        ASSERT_EQ(frameAt("2026-12-13 11:01:05"), "");
        // Releasing now gives the close a writable file. Otherwise the close meets the read-only
        // file and must report both readings as lost on standard error.
        if (writableByTheClose)
            readOnly.release();
        // Captures only the close. text() ends the capture before the file is released and read
        // back.
        StandardErrorCapture standardError;
        closeAt("2026-12-13 11:02:00");
        const std::string said = standardError.text();
        readOnly.release();
        if (writableByTheClose) {
            EXPECT_EQ(stored().size(), before + 2);
            EXPECT_EQ(said.find("pomiarów w bazie"), std::string::npos) << said;
        } else {
            EXPECT_NE(
                said.find("nie można było zapisać 2 pomiarów w bazie " + storePath().toStdString()),
                std::string::npos)
                << said;
            EXPECT_EQ(stored().size(), before);
        }
        // Destroys the window, so the next case's SetUp builds a new one in the same folder.
        form.reset();
    }
}

} // namespace
