// The real tivrel7-logger, without a display, against the real simulator over its paced line,
// with its wall clock 120 times as fast (two clock minutes for each second between frames, so
// every valid frame writes a row): the same CSV file as the window's log step writes from the
// same frames; a device that vanishes and comes back; a folder that turns read-only, a disk that
// fills up, a log file taken away; the three stop signals; a second opener of the port; silent
// readings; and what the service manager hears. Rows are counted against the frames the
// simulator sent and the frames the logger took: none may be lost, and each event is told once.
#include "core/DateText.h"
#include "core/LocaleFormats.h"
#include "core/log/CsvLog.h"
#include "core/log/LogFiles.h"
#include "tests/logger/LoggerProcess.h"
#include "tests/support/SerialEnd.h"
#include "tests/support/SimProcess.h"
#include "tests/support/SmallTmpfs.h"
#include "tests/support/TempFolder.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using tivrel::test::LoggerProcess;
using tivrel::test::occurrences;
using tivrel::test::SerialEnd;
using tivrel::test::SimProcess;
using tivrel::test::TempFolder;

constexpr auto kWait = 20s;

const std::string kOpenFailed = "Nie można otworzyć portu";
const std::string kConnected = "Połączono z Tivrel-7";
const std::string kLost = "zniknęło. Program połączy się z nim ponownie";
const std::string kBack = "wróciło; połączenie jest przywrócone";
const std::string kLogFailing = "Nie można zapisać pliku";
const std::string kLogWritten = "Zaległe pomiary zapisano";
const std::string kLogRemade = "zniknął z dysku";
const std::string kStale = "nie nadszedł żaden poprawny odczyt";
const std::string kLive = "znów napływają poprawne odczyty";
const std::string kFinished = "Dziennik CSV zakończony";

const std::regex kStartName(R"(\d\d-\d\d-\d\d \{\d{6}\}\.csv)");
const std::regex kEndName(R"(\d\d-\d\d-\d\d \{\d{6}\}    \d\d-\d\d-\d\d \{\d{6}\}\.csv)");

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> csvFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        if (entry.path().extension() == ".csv")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Rows in a log file: its CR LF lines less the header.
int rowsIn(const std::string& path) {
    const int lines = occurrences(readFile(path), "\r\n");
    return lines > 0 ? lines - 1 : 0;
}

int linesIn(const std::string& path) {
    return occurrences(readFile(path), "\n");
}

// The file with every row's time text (what stands before its first ";") put as "T".
std::string withoutTimes(const std::string& content) {
    std::string out;
    std::size_t at = 0;
    bool header = true;
    while (at < content.size()) {
        std::size_t end = content.find("\r\n", at);
        end = end == std::string::npos ? content.size() : end + 2;
        std::string line = content.substr(at, end - at);
        if (!header)
            line = "T" + line.substr(line.find(';'));
        out += line;
        header = false;
        at = end;
    }
    return out;
}

// What the logger's last line says it did: frames taken, valid, rows written.
struct Summary {
    long taken = -1, valid = -1, rows = -1;
};
Summary summaryOf(const std::string& errors) {
    static const std::regex line(
        R"(ramek odebranych (\d+), poprawnych (\d+), wierszy zapisanych (\d+))");
    std::smatch found;
    Summary summary;
    if (std::regex_search(errors, found, line))
        summary = {std::stol(found[1]), std::stol(found[2]), std::stol(found[3])};
    return summary;
}

template <typename Condition> bool waitUntil(Condition condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// The real file system, with the working folder a test chooses.
class FolderFiles : public tivrel::TextFileSystem {
public:
    explicit FolderFiles(std::string folder) : folder_(std::move(folder)) {}
    std::string currentFolder() override { return folder_; }

private:
    std::string folder_;
};

class LoggerEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (tivrel::test::fakeTimeLibrary().empty())
            GTEST_SKIP() << "libfaketime (Debian's faketime) is not installed";
        std::filesystem::create_directories(logs);
    }

    std::unique_ptr<SimProcess> startSim(std::vector<std::string> args,
                                         const std::string& at = {}) {
        const std::string path = at.empty() ? link : at;
        args.insert(args.begin(), {"--link", path});
        auto sim = std::make_unique<SimProcess>(args);
        const auto line = sim->nextLine(kWait);
        EXPECT_TRUE(line && line->ends_with(" linked at " + path)) << line.value_or("(none)");
        return sim;
    }

    std::unique_ptr<LoggerProcess> startLogger(const std::string& folder,
                                               std::vector<std::string> env = {},
                                               const std::string& errors = {}) {
        return std::make_unique<LoggerProcess>(
            LoggerProcess::Start{{"--port", link, "--folder", folder},
                                 std::move(env),
                                 errors.empty() ? temp.path("logger.err") : errors,
                                 true});
    }

    // The one log file in a folder once it has at least `rows` rows.
    bool waitForRows(const std::string& folder, int rows) {
        return waitUntil(
            [&] {
                const auto names = csvFiles(folder);
                return names.size() == 1 && rowsIn(folder + "/" + names[0]) >= rows;
            },
            kWait);
    }

    // Stops the logger with a signal and checks the end: status 0, one file with an end name,
    // every frame taken in it as a row. Returns the file's path.
    std::string stopAndCheck(LoggerProcess& logger, const std::string& folder,
                             int signalNumber = SIGTERM) {
        logger.signal(signalNumber);
        EXPECT_EQ(logger.waitForExit(kWait), 0) << logger.errorText();
        const std::string errors = logger.errorText();
        EXPECT_EQ(occurrences(errors, kFinished), 1) << errors;
        const auto names = csvFiles(folder);
        EXPECT_EQ(names.size(), 1u) << errors;
        if (names.size() != 1)
            return {};
        EXPECT_TRUE(std::regex_match(names[0], kEndName)) << names[0];
        const std::string path = folder + "/" + names[0];
        const Summary summary = summaryOf(errors);
        EXPECT_EQ(summary.taken, summary.valid) << errors;
        EXPECT_EQ(summary.rows, summary.valid) << errors;
        return path;
    }

    TempFolder temp;
    const std::string link = temp.path("ttyTivrel7");
    const std::string logs = temp.path("logs");
    const std::string frameTimes = temp.path("frame-times");
};

TEST_F(LoggerEndToEnd, WritesTheSameCsvAsTheWindowsLogStepFromTheSameFrames) {
    // The logger waits for a device that is not there yet, as a service started before the
    // adapter is plugged in.
    auto logger = startLogger(logs);
    ASSERT_TRUE(logger->waitForError(kOpenFailed, kWait)) << logger->errorText();
    constexpr int kFrames = 8;
    auto sim = startSim({"--seed", "21", "--interval-ms", "1000", "--frames",
                         std::to_string(kFrames), "--frame-times", frameTimes});
    ASSERT_EQ(sim->waitForExit(60s), 0);
    ASSERT_TRUE(logger->waitForError(kLost, kWait)) << logger->errorText();
    const std::string logged = stopAndCheck(*logger, logs);
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(linesIn(frameTimes), kFrames);
    EXPECT_EQ(rowsIn(logged), kFrames);
    const std::string errors = logger->errorText();
    EXPECT_EQ(occurrences(errors, kOpenFailed), 1) << errors;
    EXPECT_EQ(occurrences(errors, kConnected), 1) << errors;
    EXPECT_EQ(occurrences(errors, kLost), 1) << errors;

    // The same frames again, from the same seed, read here; the window's log step writes them
    // with its box ticked, one clock minute apart and more, as the logger's fast clock had them.
    auto replay =
        startSim({"--seed", "21", "--interval-ms", "200", "--frames", std::to_string(kFrames)},
                 temp.path("ttyReplay"));
    SerialEnd end(temp.path("ttyReplay"));
    ASSERT_TRUE(end.isOpen());
    const std::string windowFolder = temp.path("window");
    std::filesystem::create_directories(windowFolder);
    FolderFiles files(windowFolder);
    std::time_t clock = std::time(nullptr);
    const tivrel::LogSurroundings around{[&clock] { return *std::localtime(&clock); },
                                         tivrel::localeDateTimeFormats(), files};
    std::string fileName;
    bool closed = true;
    std::int32_t rowCount = 1;
    tivrel::LogBacklog backlog;
    const tivrel::LogState state{fileName, closed, rowCount, backlog};
    std::string lastFrameMinute;
    for (int i = 0; i < kFrames; ++i) {
        const auto lines = end.nextFrame(kWait);
        ASSERT_TRUE(lines && lines->size() == tivrel::kFrameLines);
        tivrel::Frame frame;
        std::copy(lines->begin(), lines->end(), frame.begin());
        ASSERT_TRUE(tivrel::frameIsValid(frame));
        const std::string clockMinute = tivrel::timeText("nn", around.now(), "");
        tivrel::logFrame(state, {true, clockMinute, lastFrameMinute, frame}, around);
        lastFrameMinute = clockMinute;
        clock += 125;
    }
    tivrel::finishLog(state, around);
    const auto windowNames = csvFiles(windowFolder);
    ASSERT_EQ(windowNames.size(), 1u);
    const std::string windowContent = readFile(windowFolder + "/" + windowNames[0]);
    const std::string loggerContent = readFile(logged);
    EXPECT_EQ(withoutTimes(loggerContent), withoutTimes(windowContent))
        << "logger:\n"
        << loggerContent << "window:\n"
        << windowContent;
    // The times themselves are the window's forms: "hh:nn:ss" first, "hh:nn" after.
    EXPECT_TRUE(std::regex_search(loggerContent, std::regex("CO2\r\n\\d\\d:\\d\\d:\\d\\d;")));
    EXPECT_EQ(occurrences(loggerContent, ":"), 2 + (kFrames - 1)) << loggerContent;
}

TEST_F(LoggerEndToEnd, ReconnectsByItselfWhenTheDeviceComesBack) {
    auto logger = startLogger(logs);
    ASSERT_TRUE(logger->waitForError(kOpenFailed, kWait)) << logger->errorText();
    // Frame 4's slot hangs up; 1.5 s later the device is back at the same path.
    auto sim = startSim({"--seed", "4", "--interval-ms", "1000", "--frames", "10", "--fault",
                         "4:hangup", "--reopen-ms", "1500", "--frame-times", frameTimes});
    ASSERT_EQ(sim->waitForExit(60s), 0);
    ASSERT_TRUE(logger->waitForError(kLost, kWait, 2)) << logger->errorText();
    const std::string logged = stopAndCheck(*logger, logs);
    const std::string errors = logger->errorText();
    // Lost at the hang-up and back, lost again when the simulator ended.
    EXPECT_EQ(occurrences(errors, kLost), 2) << errors;
    EXPECT_EQ(occurrences(errors, kBack), 1) << errors;
    EXPECT_EQ(occurrences(errors, kConnected), 1) << errors;
    EXPECT_EQ(linesIn(frameTimes), 9);
    EXPECT_EQ(rowsIn(logged), linesIn(frameTimes)) << readFile(logged);
}

// A fault of the log's folder while frames keep coming: every row reaches the file once the
// folder takes writes again, and the failure and the recovery are each told once.
class LoggerFolderFaults : public LoggerEndToEnd {
protected:
    void SetUp() override {
        LoggerEndToEnd::SetUp();
        if (IsSkipped())
            return;
        disk = std::make_unique<tivrel::test::SmallTmpfs>(temp.path("disk"));
        if (!disk->mounted())
            GTEST_SKIP() << "cannot mount a tmpfs here: " << disk->why();
    }
    void TearDown() override { disk.reset(); }

    // `whileLogging`: the fault comes after two rows are on disk; else before the first frame.
    void run(bool whileLogging, const std::function<bool()>& fault,
             const std::function<bool()>& mend) {
        auto logger = startLogger(disk->path());
        ASSERT_TRUE(logger->waitForError(kOpenFailed, kWait));
        if (!whileLogging) {
            ASSERT_TRUE(fault());
        }
        auto sim = startSim({"--seed", "9", "--interval-ms", "1000", "--frames", "12",
                             "--frame-times", frameTimes});
        if (whileLogging) {
            ASSERT_TRUE(waitForRows(disk->path(), 2)) << logger->errorText();
            ASSERT_TRUE(fault());
        }
        ASSERT_TRUE(logger->waitForError(kLogFailing, kWait)) << logger->errorText();
        std::this_thread::sleep_for(3s); // more frames wait, more retries fail
        ASSERT_TRUE(mend());
        ASSERT_TRUE(logger->waitForError(kLogWritten, kWait)) << logger->errorText();
        ASSERT_EQ(sim->waitForExit(60s), 0);
        ASSERT_TRUE(logger->waitForError(kLost, kWait)) << logger->errorText();
        const std::string logged = stopAndCheck(*logger, disk->path());
        const std::string errors = logger->errorText();
        EXPECT_EQ(occurrences(errors, kLogFailing), 1) << errors;
        EXPECT_EQ(occurrences(errors, kLogWritten), 1) << errors;
        EXPECT_EQ(linesIn(frameTimes), 12);
        EXPECT_EQ(rowsIn(logged), 12) << readFile(logged);
    }

    std::unique_ptr<tivrel::test::SmallTmpfs> disk;
};

TEST_F(LoggerFolderFaults, AFolderTurnedReadOnlyLosesNoRow) {
    run(
        true, [this] { return disk->remount(true); }, [this] { return disk->remount(false); });
}

// Full before the log starts: a full tmpfs still takes rows into the last page of a file that is
// already there, so a file of a few rows would only fail some hundred rows later.
TEST_F(LoggerFolderFaults, AFullDiskLosesNoRow) {
    run(
        false, [this] { return disk->fill(); }, [this] { return disk->free(); });
}

TEST_F(LoggerEndToEnd, ALogFileTakenAwayIsMadeAgainAndToldOnce) {
    auto logger = startLogger(logs);
    ASSERT_TRUE(logger->waitForError(kOpenFailed, kWait));
    auto sim = startSim(
        {"--seed", "12", "--interval-ms", "1000", "--frames", "10", "--frame-times", frameTimes});
    ASSERT_TRUE(waitForRows(logs, 3)) << logger->errorText();
    const std::string started = csvFiles(logs).at(0);
    ASSERT_TRUE(std::regex_match(started, kStartName)) << started;
    // Moved away in one step, so that no row falls between a copy and a removal.
    const std::string moved = temp.path("moved.csv");
    std::filesystem::rename(logs + "/" + started, moved);
    ASSERT_TRUE(logger->waitForError(kLogRemade, kWait)) << logger->errorText();
    ASSERT_EQ(sim->waitForExit(60s), 0);
    ASSERT_TRUE(logger->waitForError(kLost, kWait)) << logger->errorText();
    const std::string logged = stopAndCheck(*logger, logs);
    const std::string errors = logger->errorText();
    EXPECT_EQ(occurrences(errors, kLogRemade), 1) << errors;
    EXPECT_EQ(occurrences(errors, kLogFailing), 0) << errors;
    // The file made again keeps the start name: its end name continues it.
    EXPECT_TRUE(std::filesystem::path(logged).filename().string().starts_with(
        started.substr(0, started.size() - 4) + "    "));
    EXPECT_EQ(rowsIn(moved) + rowsIn(logged), linesIn(frameTimes));
    EXPECT_EQ(rowsIn(moved) + rowsIn(logged), 10);
}

class LoggerStopSignal : public LoggerEndToEnd, public ::testing::WithParamInterface<int> {};

TEST_P(LoggerStopSignal, FinishesTheLogAndEndsWithStatusZero) {
    auto sim = startSim({"--seed", "7", "--interval-ms", "1000", "--frame-times", frameTimes});
    auto logger = startLogger(logs);
    ASSERT_TRUE(waitForRows(logs, 3)) << logger->errorText();
    const std::string started = csvFiles(logs).at(0);
    const std::string logged = stopAndCheck(*logger, logs, GetParam());
    const std::string errors = logger->errorText();
    const std::string name = GetParam() == SIGTERM  ? "SIGTERM"
                             : GetParam() == SIGINT ? "SIGINT"
                                                    : "SIGHUP";
    EXPECT_EQ(occurrences(errors, "Otrzymano " + name), 1) << errors;
    EXPECT_TRUE(std::filesystem::path(logged).filename().string().starts_with(
        started.substr(0, started.size() - 4) + "    "));
    EXPECT_EQ(rowsIn(logged), summaryOf(errors).valid) << errors;
    EXPECT_GE(rowsIn(logged), 3);
}

INSTANTIATE_TEST_SUITE_P(Signals, LoggerStopSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& param) {
                             return std::string(param.param == SIGTERM  ? "SIGTERM"
                                                : param.param == SIGINT ? "SIGINT"
                                                                        : "SIGHUP");
                         });

TEST_F(LoggerEndToEnd, ASecondOpenerOfThePortWaitsQuietlyUntilTheFirstLetsGo) {
    auto sim = startSim({"--seed", "3", "--interval-ms", "1000"});
    auto first = startLogger(logs);
    ASSERT_TRUE(first->waitForError(kConnected, kWait)) << first->errorText();
    const std::string otherLogs = temp.path("other");
    std::filesystem::create_directories(otherLogs);
    auto second = startLogger(otherLogs, {}, temp.path("second.err"));
    ASSERT_TRUE(second->waitForError("Unable to open com port (Error: 5)", kWait))
        << second->errorText();
    std::this_thread::sleep_for(3s); // the watch finds the device there and tries again and again
    first->signal(SIGTERM);
    ASSERT_EQ(first->waitForExit(kWait), 0);
    ASSERT_TRUE(second->waitForError(kConnected, kWait)) << second->errorText();
    ASSERT_TRUE(waitForRows(otherLogs, 1));
    stopAndCheck(*second, otherLogs);
    EXPECT_EQ(occurrences(second->errorText(), kOpenFailed), 1) << second->errorText();
}

TEST_F(LoggerEndToEnd, SilentReadingsAreToldOnceAndTheirReturnOnce) {
    const std::string control = temp.path("control");
    // No frame of its own for a day: frames come when the test asks for them.
    auto sim = startSim({"--seed", "5", "--interval-ms", "86400000", "--control", control});
    auto logger = startLogger(logs);
    ASSERT_TRUE(logger->waitForError(kConnected, kWait)) << logger->errorText();
    ASSERT_TRUE(logger->waitForError(kStale, 15s)) << logger->errorText();
    std::this_thread::sleep_for(2s);
    std::ofstream(control) << "frame\n" << std::flush;
    ASSERT_TRUE(logger->waitForError(kLive, kWait)) << logger->errorText();
    ASSERT_TRUE(waitForRows(logs, 1));
    stopAndCheck(*logger, logs);
    const std::string errors = logger->errorText();
    EXPECT_EQ(occurrences(errors, kStale), 1) << errors;
    EXPECT_EQ(occurrences(errors, kLive), 1) << errors;
}

// A datagram socket standing in for systemd's notification socket.
class NotifySocket {
public:
    explicit NotifySocket(std::string path) : path_(std::move(path)) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path_.c_str());
        bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        timeval wait{0, 100000};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    ~NotifySocket() { ::close(fd_); }
    bool bound() const { return bound_; }
    // Every datagram that comes within `time`.
    std::vector<std::string> receiveFor(std::chrono::milliseconds time) {
        std::vector<std::string> messages;
        const auto until = std::chrono::steady_clock::now() + time;
        char buffer[4096];
        while (std::chrono::steady_clock::now() < until) {
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
            if (got > 0)
                messages.emplace_back(buffer, static_cast<std::size_t>(got));
        }
        return messages;
    }

private:
    std::string path_;
    int fd_ = -1;
    bool bound_ = false;
};

int countHolding(const std::vector<std::string>& messages, const std::string& needle) {
    return static_cast<int>(std::count_if(messages.begin(), messages.end(), [&](const auto& m) {
        return m.find(needle) != std::string::npos;
    }));
}

TEST_F(LoggerEndToEnd, TellsTheServiceManagerItIsReadyAliveAndStopping) {
    NotifySocket socket(temp.path("notify"));
    ASSERT_TRUE(socket.bound());
    // The journal's stream is standard error itself: a file whose device and inode the test
    // knows before the logger starts (the logger's start truncates the same file).
    const std::string errors = temp.path("journal.err");
    std::ofstream(errors).close();
    struct stat status {};
    ASSERT_EQ(::stat(errors.c_str(), &status), 0);
    const std::string journal =
        "JOURNAL_STREAM=" + std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
    auto logger = startLogger(
        logs, {"NOTIFY_SOCKET=" + temp.path("notify"), "WATCHDOG_USEC=400000", journal}, errors);
    const auto started = socket.receiveFor(1500ms);
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.front().rfind("READY=1", 0), 0u) << started.front();
    EXPECT_EQ(countHolding(started, "READY=1"), 1);
    // Every 200 ms: about seven in 1.5 s; a loaded machine may give fewer.
    EXPECT_GE(countHolding(started, "WATCHDOG=1"), 3);
    logger->signal(SIGTERM);
    const auto stopping = socket.receiveFor(1000ms);
    EXPECT_GE(countHolding(stopping, "STOPPING=1"), 1);
    ASSERT_EQ(logger->waitForExit(kWait), 0);
    // In the journal's style: a priority before each line, no time.
    const std::string text = logger->errorText();
    EXPECT_TRUE(text.starts_with("<6>Start: port " + link)) << text;
    EXPECT_NE(text.find("\n<3>" + kOpenFailed), std::string::npos) << text;
}

} // namespace
