#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tivrel::test {

// The real tivrel7-logger as a child process, without a display: its standard error goes to a
// file the test reads; its environment is the test's with DISPLAY and WAYLAND_DISPLAY removed,
// LC_ALL=C, and the variables given added.
class LoggerProcess {
public:
    struct Start {
        std::vector<std::string> args;
        std::vector<std::string> env; // "NAME=value"
        std::string stderrPath;
        bool fastClock = false; // the wall clock runs 120 times as fast (libfaketime)
    };
    // The build's logger.
    explicit LoggerProcess(const Start& start);
    // `program`: a copy of the logger elsewhere, which looks for its plugin around itself.
    LoggerProcess(const Start& start, const std::string& program);
    ~LoggerProcess(); // kills a logger still running
    LoggerProcess(const LoggerProcess&) = delete;
    LoggerProcess& operator=(const LoggerProcess&) = delete;

    void signal(int signalNumber);
    // The exit status (128 + N for a signal N), or nothing when it still runs after `timeout`.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    std::string errorText() const;
    // Waits until standard error holds `needle` at least `times` times.
    bool waitForError(const std::string& needle, std::chrono::milliseconds timeout, int times = 1);
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::string stderrPath_;
    std::optional<int> exitStatus_;
};

// The fast clock's library, or empty when libfaketime is not installed.
std::string fakeTimeLibrary();

// How often `needle` occurs in `text`.
int occurrences(const std::string& text, const std::string& needle);

// The output of a short command with its status: runs `argv` with stdout and stderr to a file.
struct Ran {
    int status = -1;
    std::string output; // stdout and stderr together
};
Ran runLogger(const std::vector<std::string>& args);

} // namespace tivrel::test
