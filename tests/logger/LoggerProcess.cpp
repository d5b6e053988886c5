/*
 * Runs the logger binary as a child process for tests and watches it only from outside. spawn
 * hands the child an environment built from the runner's, with display, locale, fake-time,
 * service-manager and preload variables removed and LC_ALL=C plus the caller's entries appended.
 * It sends standard error (and, for runLogger, standard output) to a file and starts the child
 * with default signal handling. LoggerProcess caches the exit status once waitpid reaps the child,
 * after which signal() and the destructor do nothing. waitForError polls the error file. runLogger
 * is the blocking variant for short runs and uses a temporary file it removes afterwards.
 */
#include "tests/logger/LoggerProcess.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tivrel::test {

namespace {

using Clock = std::chrono::steady_clock;

// The service-manager variables (NOTIFY_SOCKET, WATCHDOG_*, JOURNAL_STREAM) are removed, so the
// child sees them only when a test passes them in `extra`. LC_ALL=C is added before `extra`, so a
// test's own entries come last.
std::vector<std::string> childEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // For an entry with no '=', find returns npos and the whole entry is taken as the name.
        const std::string name = entry.substr(0, entry.find('='));
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "LC_ALL" || name == "LANG" ||
            name == "LC_TIME" || name.starts_with("FAKETIME") || name == "NOTIFY_SOCKET" ||
            name.starts_with("WATCHDOG_") || name == "JOURNAL_STREAM" || name == "LD_PRELOAD")
            continue;
        env.push_back(entry);
    }
    env.push_back("LC_ALL=C");
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// Follows the shell convention: a normal exit gives its code, and death by signal N gives 128 + N,
// for example SIGKILL (9) gives 137. Any other state gives -1.
int statusOf(int raw) {
    if (WIFEXITED(raw))
        return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw))
        return 128 + WTERMSIG(raw);
    return -1;
}

pid_t spawn(const std::string& program, const std::vector<std::string>& args,
            const std::vector<std::string>& env, const std::string& outputPath, bool bothStreams) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard error is opened first, so that when `bothStreams` is set, dup2 points standard
    // output at the same already-open file. Standard input comes from /dev/null, so the child
    // never waits on the terminal.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, outputPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (bothStreams)
        posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Signals at their defaults, whatever the test runner left ignored.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGHUP);
    // SIGTERM, SIGINT and SIGHUP go back to their default action, and the mask is emptied. Both
    // settings take effect only with the two flags set below.
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (const std::string& a : all)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int rc =
        posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns its error number rather than setting errno, so any nonzero result
    // throws.
    if (rc != 0)
        throw std::runtime_error("cannot start " + program);
    return pid;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// TIVREL_FAKETIME_LIBRARY is fixed when the build is configured. The result is empty when that
// path is empty or the file is absent.
std::string fakeTimeLibrary() {
    const std::string path = TIVREL_FAKETIME_LIBRARY;
    return !path.empty() && std::filesystem::exists(path) ? path : std::string();
}

// The search resumes after the end of each match, so overlaps are not counted: "aa" occurs once in
// "aaa".
int occurrences(const std::string& text, const std::string& needle) {
    int count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

LoggerProcess::LoggerProcess(const Start& start) : LoggerProcess(start, TIVREL_LOGGER_BINARY) {}

LoggerProcess::LoggerProcess(const Start& start, const std::string& program)
    : stderrPath_(start.stderrPath) {
    std::vector<std::string> extra = start.env;
    if (start.fastClock) {
        // LD_PRELOAD loads the fake-time library into the child, so only the child's wall clock is
        // shifted, not the test's.
        extra.push_back("LD_PRELOAD=" + fakeTimeLibrary());
        // Ahead of the real clock and 120 times as fast: two clock minutes each real second.
        // Qt's timers run on the monotonic clock, which keeps its real pace.
        extra.push_back("FAKETIME=+0 x120");
        extra.push_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
    }
    // Only standard error goes to the file, and standard output is left as the test runner's.
    pid_ = spawn(program, start.args, childEnvironment(extra), start.stderrPath, false);
}

LoggerProcess::~LoggerProcess() {
    // The child is killed only if no exit has been seen yet. The wait afterwards reaps it, for up
    // to 5 s.
    if (!exitStatus_) {
        signal(SIGKILL);
        waitForExit(std::chrono::milliseconds(5000));
    }
}

void LoggerProcess::signal(int signalNumber) {
    // Once the exit is recorded the pid is reaped and may belong to another process, so no signal
    // is sent.
    if (!exitStatus_)
        ::kill(pid_, signalNumber);
}

std::optional<int> LoggerProcess::waitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!exitStatus_) {
        int raw = 0;
        // WNOHANG returns 0 while the child runs, so the loop polls every 20 ms. The deadline is
        // checked after each poll, so even a zero timeout looks once.
        const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) {
            // Caching the status makes later calls return at once, because a second waitpid on a
            // reaped pid would fail.
            exitStatus_ = statusOf(raw);
            break;
        }
        if (Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return exitStatus_;
}

std::string LoggerProcess::errorText() const {
    return readAll(stderrPath_);
}

bool LoggerProcess::waitForError(const std::string& needle, std::chrono::milliseconds timeout,
                                 int times) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // The whole file is reread on each pass, every 50 ms, and all occurrences are counted, so
        // `times` can wait for a message to repeat.
        if (occurrences(errorText(), needle) >= times)
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

Ran runLogger(const std::vector<std::string>& args) {
    char pattern[] = "/tmp/tivrel7-logger-run-XXXXXX";
    // mkstemp creates the file and replaces the XXXXXX in `pattern`. Its descriptor is closed
    // because spawn reopens the path, truncating it.
    const int fd = ::mkstemp(pattern);
    if (fd < 0)
        throw std::runtime_error("mkstemp failed");
    ::close(fd);
    const pid_t pid = spawn(TIVREL_LOGGER_BINARY, args, childEnvironment({}), pattern, true);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    Ran ran{statusOf(raw), readAll(pattern)};
    ::unlink(pattern);
    return ran;
}

} // namespace tivrel::test
