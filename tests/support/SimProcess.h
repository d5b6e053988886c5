#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tivrel::test {

// The real tivrel7-sim running as a child process, its standard output read line by line.
class SimProcess {
public:
    explicit SimProcess(const std::vector<std::string>& args);
    ~SimProcess(); // ends a simulator still running
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // The next line of output, or nothing when none came within `timeout`.
    std::optional<std::string> nextLine(std::chrono::milliseconds timeout);
    // The next line that starts with `prefix`, looking at no more than `lines` lines, each
    // within `timeout`; nothing when none came.
    std::optional<std::string> nextLineStartingWith(const std::string& prefix,
                                                    std::chrono::milliseconds timeout,
                                                    int lines = 5);
    void signal(int signalNumber);
    // The exit status, or nothing when the process still runs after `timeout`.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);

private:
    pid_t pid_ = -1;
    int stdout_ = -1;
    std::string pending_;
    std::optional<int> exitStatus_;
};

} // namespace tivrel::test
