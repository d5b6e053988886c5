#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace tivrel::bench {

// What to start: a program with its arguments, in a folder, with some variables of the
// environment set (an empty value removes the variable). Its output goes to `outputFile`, or
// nowhere when that is empty.
struct Launch {
    std::string program;
    std::vector<std::string> arguments;
    std::string folder;
    std::vector<std::pair<std::string, std::string>> environment;
    std::string outputFile;
};

// A program the benchmark started. Ending the object ends the program (SIGKILL after a grace
// of a second from SIGTERM) and waits for it.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False when it could not be started.
    bool start(const Launch& launch);
    pid_t pid() const { return pid_; }
    bool running();
    // Waits until it has ended; false, leaving it running, when it has not within the time.
    bool waitForEnd(int milliseconds);
    void signal(int number);
    // SIGTERM, then SIGKILL when it has not ended after a second; waits for it.
    void stop();

private:
    pid_t pid_ = -1;
};

} // namespace tivrel::bench
