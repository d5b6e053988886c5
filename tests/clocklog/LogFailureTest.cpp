// A log whose file operations fail: a full disk, a folder that cannot be written, a name already
// taken, a file removed while logging. The frame is handled all the same, no row is lost, the
// user is told once when the log fails and once when it works again, Image6 is red meanwhile,
// and the window always closes.
#include "app/RedTint.h"
#include "resources/Pictures.h"
#include "tests/support/FailingLogFiles.h"
#include "tests/support/window/LogWindowFixture.h"
#include "widgets/ClickLabel.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

using tivrel::test::FailingLogFiles;
using tivrel::test::LogWindowFixture;

namespace {

const std::string kHeader = "Time;PH;PHmin;PHmax;PPM;KH;Alarm;OUT O2;OUT CO2\r\n";
const std::string kFields = ";7,05;6,90;7,10;15,5;7;20;on;off\r\n";
const std::string kStartName = "2009-03-14 {081502}.csv";

using Files = std::map<std::string, std::string>;

// XDG_STATE_HOME set for one test.
class StateHome {
public:
    explicit StateHome(const QString& folder) : previous_(qgetenv("XDG_STATE_HOME")) {
        qputenv("XDG_STATE_HOME", folder.toLocal8Bit());
    }
    ~StateHome() {
        if (previous_.isNull())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", previous_);
    }
    StateHome(const StateHome&) = delete;
    StateHome& operator=(const StateHome&) = delete;

private:
    QByteArray previous_;
};

class LogFailure : public LogWindowFixture {
protected:
    LogFailure() { desktop.logFiles = &files; }

    // A window with a log started at 08:15:02.
    TForm1& createLogging() {
        TForm1& window = createShown();
        tick();
        EXPECT_EQ(frameAt("2009-03-14 08:15:02"), "");
        return window;
    }

    void removeLogFile(const std::string& name) {
        ASSERT_EQ(std::remove((folderPath() + "/" + name).c_str()), 0);
    }

    // The summaries of the notices so far.
    QStringList noticeSummaries() const {
        QStringList summaries;
        for (const QString& notice : desktop.notifications)
            summaries << notice.section(u'|', 0, 0);
        return summaries;
    }

    bool markedRed() const {
        return form->Image6->pixmap().toImage().convertToFormat(QImage::Format_ARGB32) ==
               tivrel::redTinted(tivrel::pictures::spreadsheet());
    }

    FailingLogFiles files;
};

const QString kFailing = QString::fromUtf8("Dziennik CSV nie jest zapisywany");
const QString kWorking = QString::fromUtf8("Dziennik CSV znów jest zapisywany");

TEST_F(LogFailure, AFullDiskLosesNoRowAndTellsOnceUntilEveryRowIsWritten) {
    TForm1& window = createLogging();
    const QRect iconPlace = window.Image6->geometry();
    EXPECT_FALSE(markedRed());

    files.failAppend = 101;
    for (const char* moment : {"2009-03-14 08:16:00", "2009-03-14 08:16:20", "2009-03-14 08:17:00"})
        EXPECT_EQ(frameAt(moment), "") << "the frame is handled although its row waits";
    EXPECT_TRUE(window.FrameValid) << "fetch keeps working";
    EXPECT_EQ(window.LastFrameMinute, "17");
    EXPECT_EQ(window.LogRowCount, 5);
    ASSERT_EQ(noticeSummaries(), QStringList{kFailing}) << "once per failure, not once per row";
    EXPECT_TRUE(desktop.notifications[0].contains(QStringLiteral("Disk full")));
    EXPECT_TRUE(
        desktop.notifications[0].contains(QString::fromStdString(folderPath() + "/" + kStartName)));
    EXPECT_TRUE(markedRed());
    EXPECT_EQ(window.Image6->geometry(), iconPlace);
    EXPECT_EQ(logFiles(), (Files{{kStartName, kHeader + "08:15:02" + kFields}}));
    EXPECT_TRUE(desktop.errors.isEmpty());

    files.failAppend.reset();
    EXPECT_EQ(frameAt("2009-03-14 08:18:00"), "");
    EXPECT_EQ(logFiles(), (Files{{kStartName, kHeader + "08:15:02" + kFields + "08:16" + kFields +
                                                  "08:17" + kFields + "08:18" + kFields}}));
    EXPECT_EQ(noticeSummaries(), (QStringList{kFailing, kWorking}));
    EXPECT_FALSE(markedRed());
    EXPECT_EQ(window.Image6->geometry(), iconPlace);

    closeAt("2009-03-14 08:20:00");
    EXPECT_TRUE(desktop.errors.isEmpty());
    EXPECT_EQ(logFiles().count("2009-03-14 {081502}    2009-03-14 {082000}.csv"), 1u);
}

TEST_F(LogFailure, RowsThatWaitAreWrittenByTheRetryTimerWithoutANewFrame) {
    TForm1& window = createLogging();
    files.failAppend = 101;
    ASSERT_EQ(frameAt("2009-03-14 08:16:00"), "");
    ASSERT_NE(window.LogRetryTimer, nullptr);
    EXPECT_TRUE(window.LogRetryTimer->isActive());
    EXPECT_GE(window.LogRetryTimer->interval(), 1000) << "a failing disk is not spun on";
    EXPECT_LE(window.LogRetryTimer->interval(), 5000);

    window.LogRetryTimerTimer(); // still failing: tried, kept, told no more
    EXPECT_TRUE(window.LogRetryTimer->isActive());
    EXPECT_EQ(desktop.notifications.size(), 1);

    files.failAppend.reset();
    window.LogRetryTimerTimer();
    EXPECT_EQ(logFiles().at(kStartName), kHeader + "08:15:02" + kFields + "08:16" + kFields);
    EXPECT_FALSE(window.LogRetryTimer->isActive()) << "nothing waits, nothing is retried";
    EXPECT_EQ(noticeSummaries(), (QStringList{kFailing, kWorking}));
}

TEST_F(LogFailure, AFailedStartIsMadeAgainUnderTheSameNameWithEveryRowSinceItsFirst) {
    TForm1& window = createShown();
    tick();
    files.failCreate = 101;
    EXPECT_EQ(frameAt("2009-03-14 08:15:02"), "");
    EXPECT_EQ(frameAt("2009-03-14 08:15:40"), "");
    EXPECT_EQ(frameAt("2009-03-14 08:16:05"), "");
    EXPECT_FALSE(window.LogClosed);
    EXPECT_EQ(window.LogFileName, folderPath() + "/" + kStartName) << "the name is made once";
    EXPECT_EQ(logFiles(), Files{});
    EXPECT_EQ(noticeSummaries(), QStringList{kFailing});

    files.failCreate.reset();
    EXPECT_EQ(frameAt("2009-03-14 08:16:30"), "");
    EXPECT_EQ(logFiles(),
              (Files{{kStartName, kHeader + "08:15:02" + kFields + "08:16" + kFields}}));
    EXPECT_EQ(noticeSummaries(), (QStringList{kFailing, kWorking}));
    closeAt("2009-03-14 08:20:00");
    EXPECT_TRUE(desktop.errors.isEmpty());
    EXPECT_EQ(logFiles().count("2009-03-14 {081502}    2009-03-14 {082000}.csv"), 1u);
}

// A start name held by a file this run did not make is never replaced: the log takes the next
// free second's name, and its first row keeps the time it was read at.
TEST_F(LogFailure, AStartNameTakenByAnotherFileTakesTheNextFreeSecond) {
    writeFile(kStartName, "an older log\r\n");
    writeFile("2009-03-14 {081503}.csv", "another\r\n");
    TForm1& window = createShown();
    tick();
    EXPECT_EQ(frameAt("2009-03-14 08:15:02"), "");
    EXPECT_EQ(window.LogFileName, folderPath() + "/2009-03-14 {081504}.csv");
    EXPECT_EQ(logFiles(), (Files{{kStartName, "an older log\r\n"},
                                 {"2009-03-14 {081503}.csv", "another\r\n"},
                                 {"2009-03-14 {081504}.csv", kHeader + "08:15:02" + kFields}}));
    EXPECT_TRUE(desktop.notifications.isEmpty());
}

// Rows the close cannot write go to the state folder, under the log's start name, and the user
// learns where; the error is shown once and the window closes.
TEST_F(LogFailure, RowsTheCloseCannotWriteGoToTheStateFolder) {
    QTemporaryDir state;
    const StateHome home(state.path());
    TForm1& window = createLogging();
    files.failAppend = 101;
    ASSERT_EQ(frameAt("2009-03-14 08:16:00"), "");
    ASSERT_EQ(frameAt("2009-03-14 08:17:00"), "");
    closeAt("2009-03-14 08:20:00");

    EXPECT_EQ(desktop.errors, QStringList{QStringLiteral("Disk full")});
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.LogClosed);
    EXPECT_EQ(logFiles(), (Files{{kStartName, kHeader + "08:15:02" + kFields}}));
    const QString aside = state.filePath(QString::fromStdString("tivrel7/" + kStartName));
    QFile asideFile(aside);
    ASSERT_TRUE(asideFile.open(QIODevice::ReadOnly)) << aside.toStdString();
    EXPECT_EQ(asideFile.readAll().toStdString(), kHeader + "08:16" + kFields + "08:17" + kFields);
    ASSERT_FALSE(desktop.notifications.isEmpty());
    EXPECT_TRUE(desktop.notifications.last().contains(aside)) << "the user is told where";
}

TEST_F(LogFailure, ALogRemovedWhileLoggingIsMadeAgainWithItsHeaderAndTheUserIsTold) {
    TForm1& window = createLogging();
    removeLogFile(kStartName);
    EXPECT_EQ(frameAt("2009-03-14 08:15:40"), "") << "no row due: no empty file";
    EXPECT_EQ(logFiles(), Files{});
    EXPECT_EQ(frameAt("2009-03-14 08:16:00"), "");
    EXPECT_EQ(logFiles(), (Files{{kStartName, kHeader + "08:16" + kFields}}));
    EXPECT_EQ(noticeSummaries(), QStringList{QString::fromUtf8("Plik dziennika CSV zniknął")});
    EXPECT_FALSE(markedRed()) << "the log is written, nothing fails";
    EXPECT_EQ(frameAt("2009-03-14 08:17:00"), "");
    EXPECT_EQ(desktop.notifications.size(), 1);
    closeAt("2009-03-14 08:20:00");
    EXPECT_TRUE(desktop.errors.isEmpty());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(logFiles(), (Files{{"2009-03-14 {081502}    2009-03-14 {082000}.csv",
                                  kHeader + "08:16" + kFields + "08:17" + kFields}}));
}

// Removed with every row written, then stopped: the log is given up once, told once, and the
// next tick starts a new one.
TEST_F(LogFailure, ALogRemovedAndStoppedIsGivenUpOnceAndANewOneStartsAfterTick) {
    TForm1& window = createLogging();
    removeLogFile(kStartName);
    untick();
    EXPECT_EQ(frameAt("2009-03-14 08:16:00"), "");
    EXPECT_TRUE(window.LogClosed);
    EXPECT_EQ(window.LogRowCount, 1);
    EXPECT_EQ(noticeSummaries(),
              QStringList{QString::fromUtf8("Dziennik CSV zakończony z błędem")});
    EXPECT_TRUE(desktop.notifications[0].contains(QStringLiteral("File not found")));
    EXPECT_FALSE(markedRed());
    tick();
    EXPECT_EQ(frameAt("2009-03-14 08:17:10"), "");
    EXPECT_EQ(window.LogFileName, folderPath() + "/2009-03-14 {081710}.csv");
    EXPECT_EQ(desktop.notifications.size(), 1);
    closeAt("2009-03-14 08:20:00");
    EXPECT_TRUE(desktop.errors.isEmpty());
    EXPECT_EQ(logFiles(), (Files{{"2009-03-14 {081710}    2009-03-14 {082000}.csv",
                                  kHeader + "08:17:10" + kFields}}));
}

TEST_F(LogFailure, AFailedRenameWhileReceivingKeepsTheLogOpenAndMarkedUntilItWorks) {
    TForm1& window = createLogging();
    files.failRename = 5;
    untick();
    EXPECT_EQ(frameAt("2009-03-14 08:16:00"), "");
    EXPECT_FALSE(window.LogClosed);
    EXPECT_TRUE(markedRed());
    EXPECT_EQ(noticeSummaries(), QStringList{kFailing});
    EXPECT_EQ(logFiles(), (Files{{kStartName, kHeader + "08:15:02" + kFields}}));

    files.failRename.reset();
    EXPECT_EQ(frameAt("2009-03-14 08:16:30"), "");
    EXPECT_TRUE(window.LogClosed);
    EXPECT_FALSE(markedRed());
    EXPECT_EQ(noticeSummaries(), (QStringList{kFailing, kWorking}));
    EXPECT_EQ(logFiles(), (Files{{"2009-03-14 {081502}    2009-03-14 {081630}.csv",
                                  kHeader + "08:15:02" + kFields}}));
}

TEST_F(LogFailure, AFailedRenameAtTheCloseIsShownOnceAndKeepsTheStartName) {
    TForm1& window = createLogging();
    files.failRename = 5;
    closeAt("2009-03-14 08:20:00");
    EXPECT_EQ(desktop.errors, QStringList{QStringLiteral("File access denied")});
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.LogClosed);
    EXPECT_EQ(logFiles(), (Files{{kStartName, kHeader + "08:15:02" + kFields}}));
}

// A working folder that cannot be read when a log starts must not make the previous, finished
// log look open (the next stop would rename that file a second time); the new log's rows wait
// and its name is made from its start once the folder can be read.
TEST_F(LogFailure, AnUnreadableWorkingFolderLeavesTheFinishedLogAloneAndLosesNoRow) {
    createLogging();
    untick();
    ASSERT_EQ(frameAt("2009-03-14 08:16:00"), "");
    const Files finished = logFiles();

    tick();
    files.failFolder = 3;
    EXPECT_EQ(frameAt("2009-03-14 08:17:00"), "");
    EXPECT_EQ(noticeSummaries(), QStringList{kFailing});
    EXPECT_TRUE(desktop.notifications[0].contains(QStringLiteral("Invalid filename")));
    files.failFolder.reset();
    EXPECT_EQ(frameAt("2009-03-14 08:18:00"), "");
    closeAt("2009-03-14 08:20:00");
    EXPECT_TRUE(desktop.errors.isEmpty());
    Files expected = finished;
    expected["2009-03-14 {081700}    2009-03-14 {082000}.csv"] =
        kHeader + "08:17:00" + kFields + "08:18" + kFields;
    EXPECT_EQ(logFiles(), expected);
}

} // namespace
