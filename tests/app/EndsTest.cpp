// Ends that do not come from the window's close button: termination signals, which close the
// window through the event loop, and an exit() that passes the close by, which the exit
// record finishes.
#include "app/ExitRecord.h"
#include "app/GracefulEnd.h"
#include "core/StopRequests.h"
#include "tests/support/window/WindowFixture.h"

#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tivrel::test {
namespace {

struct SignalCase {
    int number;
    const char* name;
};

const SignalCase kEndSignals[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};

void PrintTo(const SignalCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class EndSignal : public WindowFixture, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(EndSignal, ReachesTheEventLoopOnceAsItsNumber) {
    StopRequests watched(StopRequests::IgnoredAtStart::StayIgnored);
    QSignalSpy requested(&watched, &StopRequests::requested);
    ASSERT_EQ(std::raise(GetParam().number), 0);
    ASSERT_TRUE(waitFor([&] { return requested.size() == 1; }, 10000));
    EXPECT_EQ(requested[0][0].toInt(), GetParam().number);
}

TEST_P(EndSignal, ClosesTheWindowWhichWritesItsStateFile) {
    writeState("COM7\r\n60\r\n70\r\n345\r\n620\r\n");
    TForm1& window = create();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.move(90, 80);
    std::filesystem::remove(statePath());
    GracefulEnd end(window);

    ASSERT_EQ(std::raise(GetParam().number), 0);
    ASSERT_TRUE(waitFor([&] { return !window.isVisible(); }, 10000));
    const QSize outer = window.frameGeometry().size();
    EXPECT_EQ(readState(), "COM7\r\n90\r\n80\r\n" + std::to_string(outer.width()) + "\r\n" +
                               std::to_string(outer.height()) + "\r\n");
    EXPECT_TRUE(desktop.errors.isEmpty());
}

// The wait status of a child that watches for stop requests and is sent the signal twice
// before any event loop runs; `ignoredBefore` has its starter ignore the signal first.
int statusAfterTwoSignals(int number, StopRequests::IgnoredAtStart choice, bool ignoredBefore) {
    const pid_t child = fork();
    if (child == 0) {
        if (ignoredBefore)
            std::signal(number, SIG_IGN);
        StopRequests watched(choice);
        std::raise(number); // taken, waiting for an event loop that never comes
        std::raise(number);
        _exit(0);
    }
    int status = -1;
    if (child < 0 || waitpid(child, &status, 0) != child)
        ADD_FAILURE() << "no child to watch";
    return status;
}

// A close held up (by a box waiting for an answer) must never keep the program alive against a
// second request: the second signal ends it the way the signal would without the program.
TEST_P(EndSignal, ASecondOneEndsTheProgramAtOnce) {
    const int status =
        statusAfterTwoSignals(GetParam().number, StopRequests::IgnoredAtStart::StayIgnored, false);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), GetParam().number);
}

// Started under `nohup` (or anything else that ignores a signal), the program leaves it ignored.
TEST_P(EndSignal, IgnoredAtStartStaysIgnored) {
    const int status =
        statusAfterTwoSignals(GetParam().number, StopRequests::IgnoredAtStart::StayIgnored, true);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The logger is stopped by its service manager with these, whatever its starter ignored: taken
// anyway, the first is a request and the second ends it.
TEST_P(EndSignal, IgnoredAtStartIsTakenWhenAskedTo) {
    const int status =
        statusAfterTwoSignals(GetParam().number, StopRequests::IgnoredAtStart::TakenAnyway, true);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), GetParam().number);
    EXPECT_EQ(tivrel::signalName(GetParam().number).toStdString(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignal, ::testing::ValuesIn(kEndSignals),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

class ExitRecordFiles : public WindowFixture {
protected:
    std::string pathOf(const char* name) const {
        return pathIn(QString::fromUtf8(name)).toStdString();
    }
    static void makeFile(const std::string& path, const char* content) {
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string contentOf(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    std::vector<std::string> csvFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folderPath()))
            if (entry.path().extension() == ".csv")
                names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(ExitRecordFiles, WritesTheStateFileAndGivesAnOpenLogItsEndName) {
    std::string logName = pathOf("14-03-26 {031205}.csv");
    bool logClosed = false;
    makeFile(logName, "Time;PH\r\n03:12:05;7,05\r\n");
    ExitRecord record(logName, logClosed, {"%d-%m-%y", "%H:%M:%S"});
    record.setStateLines({"/dev/ttyUSB0", "90", "80", "345", "620"});

    record.finishNow();

    EXPECT_EQ(readState(), "/dev/ttyUSB0\r\n90\r\n80\r\n345\r\n620\r\n");
    const std::vector<std::string> logs = csvFiles();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(logs[0].starts_with("14-03-26 {031205}    ")) << logs[0];
    EXPECT_TRUE(logs[0].ends_with("}.csv")) << logs[0];
    EXPECT_EQ(contentOf(folderPath() + "/" + logs[0]), "Time;PH\r\n03:12:05;7,05\r\n");
}

TEST_F(ExitRecordFiles, LeavesAFinishedLogAndUnknownStateAlone) {
    std::string logName = pathOf("14-03-26 {031205}    14-03-26 {041000}.csv");
    bool logClosed = true;
    makeFile(logName, "Time;PH\r\n");
    ExitRecord record(logName, logClosed, {"%d-%m-%y", "%H:%M:%S"});

    record.finishNow();

    EXPECT_EQ(readState(), "<missing>");
    EXPECT_EQ(csvFiles(), std::vector<std::string>{"14-03-26 {031205}    14-03-26 {041000}.csv"});
}

TEST_F(ExitRecordFiles, GoesOnPastALogThatIsGoneAndAFolderItCannotWrite) {
    std::string logName = pathOf("gone {031205}.csv");
    bool logClosed = false;
    std::filesystem::create_directory(statePath()); // tivrel7.ini cannot be a file here
    ExitRecord record(logName, logClosed, {"%d-%m-%y", "%H:%M:%S"});
    record.setStateLines({"COM1", "1", "2", "345", "620"});

    record.finishNow(); // nothing thrown: there is nobody left to tell

    EXPECT_TRUE(csvFiles().empty());
}

} // namespace
} // namespace tivrel::test
