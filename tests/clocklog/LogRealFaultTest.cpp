// The log on real file systems that fail: a tmpfs remounted read-only, a tmpfs that fills up
// (its last row cut short in the middle), the log file removed. Through the real window and
// the real file layer: every minute's row reaches the file once the fault is gone, in order,
// with no half row and no stray file, and the notice comes at the failing frame.
#include "tests/support/SmallTmpfs.h"
#include "tests/support/window/LogWindowFixture.h"
#include "widgets/ClickLabel.h"

#include <QDir>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

using tivrel::test::LogWindowFixture;
using tivrel::test::SmallTmpfs;

namespace {

const std::string kHeader = "Time;PH;PHmin;PHmax;PPM;KH;Alarm;OUT O2;OUT CO2\r\n";
const std::string kFields = ";7,05;6,90;7,10;15,5;7;20;on;off\r\n";

enum class Fault { ReadOnly, Full, Removed };

struct FaultCase {
    const char* name;
    Fault fault;
    bool atStart; // the fault is there before the log's first frame
};
void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class LogRealFault : public LogWindowFixture, public ::testing::WithParamInterface<FaultCase> {
protected:
    // The frame of that minute of the log, 08:15:02 plus `minute` minutes.
    std::string frameInMinute(int minute) {
        const QDateTime moment =
            QDateTime(QDate(2009, 3, 14), QTime(8, 15, 2)).addSecs(60LL * minute);
        return frameAt(moment.toString("yyyy-MM-dd hh:mm:ss").toStdString().c_str());
    }
    static std::string rowOfMinute(int minute) {
        const QTime time = QTime(8, 15, 2).addSecs(60 * minute);
        return (minute == 0 ? time.toString("hh:mm:ss") : time.toString("hh:mm")).toStdString() +
               kFields;
    }
    // The files of a folder, by name, with their bytes.
    static std::map<std::string, std::string> filesIn(const std::string& folder) {
        std::map<std::string, std::string> files;
        const QDir dir(QString::fromStdString(folder));
        for (const QString& name : dir.entryList(QDir::Files)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                files[name.toStdString()] = file.readAll().toStdString();
        }
        return files;
    }
    // The notices of the CSV log; the readings store beside it tells of its own trouble.
    QStringList logNotices() const {
        QStringList notices = desktop.notifications;
        notices.removeIf([](const QString& notice) { return isStoreNotice(notice); });
        return notices;
    }
    QStringList storeNotices() const {
        QStringList notices = desktop.notifications;
        notices.removeIf([](const QString& notice) { return !isStoreNotice(notice); });
        return notices;
    }
    static bool isStoreNotice(const QString& notice) {
        return notice.startsWith(QString::fromUtf8("Baza pomiarów"));
    }
};

TEST_P(LogRealFault, EveryRowReachesTheFileOnceTheFaultIsGone) {
    const FaultCase& c = GetParam();
    SmallTmpfs disk(folderPath() + "/disk");
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (" << disk.why()
                     << "); real file-system faults need CAP_SYS_ADMIN";
    const std::string logName = "2009-03-14 {081502}.csv";
    TForm1& window = createShown();
    const QRect iconPlace = window.Image6->geometry();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(disk.path()))); // the log's folder
    tick();

    auto applyFault = [&] {
        switch (c.fault) {
        case Fault::ReadOnly:
            ASSERT_TRUE(disk.remount(true));
            break;
        case Fault::Full:
            ASSERT_TRUE(disk.fill());
            break;
        case Fault::Removed:
            ASSERT_EQ(::unlink((disk.path() + "/" + logName).c_str()), 0);
            break;
        }
    };
    auto removeFault = [&] {
        if (c.fault == Fault::ReadOnly) {
            ASSERT_TRUE(disk.remount(false));
        } else if (c.fault == Fault::Full) {
            ASSERT_TRUE(disk.free());
        }
    };

    std::string expected = kHeader;
    int minute = 0;
    if (!c.atStart) {
        ASSERT_EQ(frameInMinute(minute), "");
        expected += rowOfMinute(minute++);
    }
    ASSERT_NO_FATAL_FAILURE(applyFault());
    if (c.fault == Fault::Removed)
        expected = kHeader; // what was in the file went with it
    // Rows until the fault shows: a full disk takes rows into the file's last block until it
    // is full, and the row that does not fit is cut short by the system.
    const int firstMinuteOfFault = minute;
    while (logNotices().isEmpty() && minute < firstMinuteOfFault + 400) {
        ASSERT_EQ(frameInMinute(minute), "");
        expected += rowOfMinute(minute++);
        EXPECT_TRUE(window.FrameValid);
    }
    ASSERT_EQ(logNotices().size(), 1) << "told at the failing frame";
    for (int more = 0; more < 3; ++more) {
        ASSERT_EQ(frameInMinute(minute), "");
        expected += rowOfMinute(minute++);
    }
    EXPECT_EQ(logNotices().size(), 1) << desktop.notifications.join(u'\n').toStdString();
    const bool failing = c.fault != Fault::Removed;
    EXPECT_EQ(window.LogRetryTimer && window.LogRetryTimer->isActive(), failing);
    if (failing) {
        const std::map<std::string, std::string> during = filesIn(disk.path());
        if (c.atStart) {
            EXPECT_EQ(during.count(logName), 0u) << "a failed start leaves no file";
        } else {
            EXPECT_EQ(during.at(logName).back(), '\n') << "no half row";
        }
    }
    EXPECT_EQ(window.Image6->geometry(), iconPlace);

    ASSERT_NO_FATAL_FAILURE(removeFault());
    ASSERT_EQ(frameInMinute(minute), "");
    expected += rowOfMinute(minute++);
    EXPECT_EQ(filesIn(disk.path()), (std::map<std::string, std::string>{{logName, expected}}));
    EXPECT_EQ(logNotices().size(), failing ? 2 : 1);
    EXPECT_FALSE(window.LogRetryTimer && window.LogRetryTimer->isActive());
    // The readings store leaves a disk this small to the log: told once, it takes nothing.
    EXPECT_EQ(storeNotices().size(), 1) << desktop.notifications.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(disk.path() + "/tivrel7-readings.sqlite")));

    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folderPath())));
    closeAt("2009-03-14 23:00:00");
    EXPECT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join(u'\n').toStdString();
    EXPECT_EQ(filesIn(disk.path()).count("2009-03-14 {081502}    2009-03-14 {230000}.csv"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Faults, LogRealFault,
                         ::testing::Values(FaultCase{"ReadOnlyWhileLogging", Fault::ReadOnly,
                                                     false},
                                           FaultCase{"ReadOnlyAtTheStart", Fault::ReadOnly, true},
                                           FaultCase{"FullWhileLogging", Fault::Full, false},
                                           FaultCase{"FullAtTheStart", Fault::Full, true},
                                           FaultCase{"RemovedWhileLogging", Fault::Removed, false}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
