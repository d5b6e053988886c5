/*
 * Starts and ends the benchmark's child programs with POSIX calls. pid_ is -1 when there is no
 * child. start forks and execs, stop signals and waits, and the destructor calls stop, so a child
 * never outlives its object.
 */
#include "bench/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tivrel::bench {

ChildProcess::~ChildProcess() {
    stop();
}

bool ChildProcess::start(const Launch& launch) {
    // Built before the fork; the pointers refer to the Launch's strings, which stay alive until
    // execv.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(launch.program.c_str()));
    for (const std::string& argument : launch.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ < 0)
        return false;
    if (pid_ == 0) {
        // Runs in the child only, so the benchmark's own environment is left unchanged.
        for (const auto& [name, value] : launch.environment) {
            if (value.empty())
                ::unsetenv(name.c_str());
            else
                ::setenv(name.c_str(), value.c_str(), 1);
        }
        const char* output = launch.outputFile.empty() ? "/dev/null" : launch.outputFile.c_str();
        // The descriptor itself closes on exec, but the dup2 copies do not carry O_CLOEXEC, so
        // stdout and stderr survive. If open fails, the child keeps the parent's outputs.
        const int fd = ::open(output, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
        }
        // 126 means the folder could not be entered, 127 that execv failed; execv does not search
        // PATH, so program must be a path.
        if (!launch.folder.empty() && ::chdir(launch.folder.c_str()) != 0)
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return true;
}

bool ChildProcess::running() {
    return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0;
}

bool ChildProcess::waitForEnd(int milliseconds) {
    if (pid_ <= 0)
        return true;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (true) {
        const pid_t ended = ::waitpid(pid_, nullptr, WNOHANG);
        // A waitpid error, such as a child already reaped, counts as ended; pid_ becomes -1, so
        // later calls do nothing.
        if (ended == pid_ || ended < 0) {
            pid_ = -1;
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void ChildProcess::signal(int number) {
    if (pid_ > 0)
        ::kill(pid_, number);
}

void ChildProcess::stop() {
    if (pid_ <= 0)
        return;
    signal(SIGTERM);
    // SIGTERM first, a second's grace, then SIGKILL and up to ten seconds more.
    if (!waitForEnd(1000)) {
        signal(SIGKILL);
        waitForEnd(10000);
    }
}

} // namespace tivrel::bench
