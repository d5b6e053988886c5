// The logger's log step and the store: frames from a pseudo-terminal at the line's pace, the
// store beside the CSV logs in the logger's folder, its trouble told as event lines.
#include "core/log/LogFiles.h"
#include "logger/LoggerRun.h"
#include "mqtt/DeviceId.h"
#include "store/ReadingsStore.h"
#include "tests/store/ReadOnlyFile.h"
#include "tests/store/StoreFileReader.h"
#include "tests/support/DeviceFrame.h"
#include "tests/support/LineWriter.h"
#include "tests/support/Pty.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitFor.h"

#include <QDir>
#include <QTemporaryDir>
#include <ctime>
#include <gtest/gtest.h>

namespace {

using tivrel::test::DeviceFrame;
using tivrel::test::Pty;
using tivrel::test::ReadOnlyFile;
using tivrel::test::StoreFileReader;

// Keeps only each event's text, in arrival order, so the tests can pick store messages out by the
// words they hold.
class CollectedEvents : public tivrel::logger::EventSink {
public:
    void event(tivrel::logger::Priority, const QString& text) override { lines << text; }
    QStringList lines;
};

// Each test runs in a fresh temporary folder made the current one, and storePath() expects the
// store file there, so the folder switch in the constructor must come before start() builds the
// run.
class LoggerStore : public ::testing::Test {
protected:
    LoggerStore() : previous_(QDir::currentPath()) { QDir::setCurrent(folder_.path()); }
    // The run is destroyed first, while the temporary folder is still current; left to member
    // destruction it would only go after the old folder had been restored.
    ~LoggerStore() override {
        run_.reset();
        QDir::setCurrent(previous_);
    }

    void start() {
        run_ = std::make_unique<tivrel::logger::LoggerRun>(
            QString::fromStdString(device_.slavePath()), around_);
        run_->start();
        ASSERT_TRUE(run_->connected());
    }
    // One frame at the line's pace, in random pieces, handled at that local moment.
    void frameAt(const char* moment, const DeviceFrame& frame = {}) {
        // The text is read as local time and kept as seconds; the clock in around_ turns it back
        // with localtime_r, so the run sees exactly this wall-clock moment, e.g. 22:59:30 on 13
        // December.
        clock_ = QDateTime::fromString(QString::fromLatin1(moment), "yyyy-MM-dd hh:mm:ss")
                     .toSecsSinceEpoch();
        // Waiting up to 10 s for the valid-frame count to rise makes each frame handled before the
        // next call moves clock_.
        const long before = run_->validFrames();
        const std::string bytes = frame.wire();
        // The frame's bytes go in through the pty's master side in randomly sized pieces, so the
        // run has to join a frame read in parts.
        tivrel::test::LineWriter writer(
            device_.masterFd(), bytes,
            tivrel::test::pieceSizes(bytes, {tivrel::test::Delivery::Kind::Random, 1, 16}));
        ASSERT_TRUE(tivrel::test::waitFor([&] { return run_->validFrames() > before; }, 10000))
            << moment;
    }
    QString storePath() const {
        return folder_.filePath(QStringLiteral("tivrel7-readings.sqlite"));
    }
    std::vector<qint64> stored() const { return StoreFileReader(storePath()).times(); }
    // Store messages are taken to be the event lines that contain this word.
    QStringList storeEvents() const { return events_.lines.filter(QString::fromUtf8("pomiarów")); }
    // The same local-time reading as frameAt, so expected utc values match what the store holds
    // for a frame given the same text.
    static qint64 utcOf(const char* moment) {
        return QDateTime::fromString(QString::fromLatin1(moment), "yyyy-MM-dd hh:mm:ss")
            .toSecsSinceEpoch();
    }

    QTemporaryDir folder_;
    QString previous_;
    Pty device_;
    std::time_t clock_ = 0;
    tivrel::TextFileSystem files_;
    CollectedEvents events_;
    // The clock reads clock_ on every call, so each frameAt moves the time the run sees; files_
    // and events_ are declared above, so they exist before this member is built.
    tivrel::logger::RunSurroundings around_{[this] {
                                                std::tm local{};
                                                ::localtime_r(&clock_, &local);
                                                return local;
                                            },
                                            {"%Y-%m-%d", "%H:%M:%S"},
                                            files_,
                                            events_};
    std::unique_ptr<tivrel::logger::LoggerRun> run_;
};

TEST_F(LoggerStore, EachCsvRowsFrameIsStoredBesideTheLogs) {
    start();
    frameAt("2026-12-13 22:59:30");
    frameAt("2026-12-13 22:59:50", DeviceFrame{.ph = "6,95"}); // the same minute: no row
    frameAt("2026-12-13 23:00:01", DeviceFrame{.ph = "6,90", .o2 = "0", .co2 = "1"});
    run_->stop(QStringLiteral("SIGTERM"));
    EXPECT_EQ(run_->rowsWritten(), 2);

    const auto rows = StoreFileReader(storePath())
                          .rows(QStringLiteral("SELECT utc, device, ph, o2, co2 FROM readings "
                                               "ORDER BY id"));
    const QString device = QString::fromStdString(
        tivrel::mqttDeviceId(QString::fromStdString(device_.slavePath()), {}));
    // Only the rows the CSV log got reach the store, from the first and third frames; "6,90" is
    // stored as 6.9, and the device column is the MQTT id of the pty's slave path.
    EXPECT_EQ(rows, (std::vector<QVariantList>{{utcOf("2026-12-13 22:59:30"), device, 7.05, 1, 0},
                                               {utcOf("2026-12-13 23:00:01"), device, 6.9, 0, 1}}));
    EXPECT_TRUE(storeEvents().isEmpty()) << storeEvents().join('\n').toStdString();
}

TEST_F(LoggerStore, AStoreThatCannotBeWrittenIsToldOnceTheLogGoesOnAndTheStopCountsTheLoss) {
    ReadOnlyFile readOnly(storePath());
    if (!readOnly.mounted())
        GTEST_SKIP() << "cannot bind-mount here";
    start();
    frameAt("2026-12-13 10:00:05");
    frameAt("2026-12-13 10:01:05");
    EXPECT_EQ(run_->rowsWritten(), 2) << "the CSV log is written as ever";
    // Both readings are held for a later write, yet only the first failure adds a store message,
    // and that message names the file.
    EXPECT_EQ(run_->readingsWaiting(), 2u);
    ASSERT_EQ(storeEvents().size(), 1) << storeEvents().join('\n').toStdString();
    EXPECT_TRUE(storeEvents()[0].contains(storePath()));
    run_->stop(QStringLiteral("SIGTERM"));
    EXPECT_TRUE(events_.lines.filter(QStringLiteral("Dziennik CSV nie jest")).isEmpty());
    EXPECT_EQ(run_->rowsWritten(), 2);
    ASSERT_EQ(storeEvents().size(), 2);
    // Stopping adds a second store message that counts the two readings still waiting.
    EXPECT_TRUE(storeEvents()[1].contains(QString::fromUtf8("nie można było zapisać 2 pomiarów")))
        << storeEvents()[1].toStdString();
}

TEST_F(LoggerStore, ReadingsThatWaitGoInWithTheRetryOnceTheStoreCanBeWritten) {
    ReadOnlyFile readOnly(storePath());
    if (!readOnly.mounted())
        GTEST_SKIP() << "cannot bind-mount here";
    start();
    run_->setLogRetryMs(50);
    frameAt("2026-12-13 10:00:05");
    frameAt("2026-12-13 10:01:05");
    // Unmounting lets the 50 ms retry write what waited; the second store message is the one told
    // once writing works again.
    readOnly.release();
    ASSERT_TRUE(tivrel::test::waitFor([&] { return run_->readingsWaiting() == 0; }, 10000));
    EXPECT_EQ(stored(),
              (std::vector<qint64>{utcOf("2026-12-13 10:00:05"), utcOf("2026-12-13 10:01:05")}));
    ASSERT_EQ(storeEvents().size(), 2);
    EXPECT_TRUE(storeEvents()[1].contains(QString::fromUtf8("znów jest zapisywana")));
}

} // namespace
