/*
 * Spawns the simulator binary named by TIVREL_SIM_BINARY with its standard output on a pipe, reads
 * that pipe line by line, and reaps the child. pending_ holds the bytes read past the last line
 * returned. Once waitForExit() has stored exitStatus_, signal() no longer sends signals and the
 * destructor no longer kills, so a reaped pid is never signalled.
 */
#include "tests/support/SimProcess.h"

#include "tests/support/Deadline.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tivrel::test {

using std::chrono::milliseconds;

SimProcess::SimProcess(const std::vector<std::string>& args) {
    int out[2];
    // Both ends are close-on-exec; the child's dup2 copy on its standard output does not carry
    // that flag, so the child keeps only that copy.
    if (pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // argv[0] is the binary's path, followed by the test's arguments.
    std::vector<std::string> all{TIVREL_SIM_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, TIVREL_SIM_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the write end so that, once the child has exited, a read sees end of file
    // instead of blocking.
    close(out[1]);
    stdout_ = out[0];
    if (rc != 0)
        throw std::runtime_error("cannot start " TIVREL_SIM_BINARY);
}

SimProcess::~SimProcess() {
    // A child still running is killed and reaped, waiting at most 5 s.
    if (!exitStatus_) {
        signal(SIGKILL);
        waitForExit(milliseconds(5000));
    }
    close(stdout_);
}

std::optional<std::string> SimProcess::nextLine(milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Lines are split on '\n' only, so a CR stays at the end of the line.
        if (const auto end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        pollfd p{stdout_, POLLIN, 0};
        if (poll(&p, 1, msLeft(deadline)) <= 0)
            return std::nullopt;
        char buffer[512];
        const ssize_t n = read(stdout_, buffer, sizeof buffer);
        // At end of file, a last piece of text with no '\n' after it is never returned.
        if (n <= 0)
            return std::nullopt;
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
}

std::optional<std::string> SimProcess::nextLineStartingWith(const std::string& prefix,
                                                            milliseconds timeout, int lines) {
    // Each line gets the full timeout, so the whole wait can reach lines × timeout; lines that do
    // not match are consumed.
    for (int i = 0; i < lines; ++i) {
        const auto line = nextLine(timeout);
        if (!line || line->starts_with(prefix))
            return line;
    }
    return std::nullopt;
}

void SimProcess::signal(int signalNumber) {
    if (!exitStatus_)
        kill(pid_, signalNumber);
}

std::optional<int> SimProcess::waitForExit(milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!exitStatus_) {
        int status = 0;
        // Polls every 10 ms without blocking; a child killed by SIGKILL (9) yields 128 + 9 = 137.
        if (waitpid(pid_, &status, WNOHANG) == pid_)
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        else if (Clock::now() >= deadline)
            break;
        else
            std::this_thread::sleep_for(milliseconds(10));
    }
    return exitStatus_;
}

} // namespace tivrel::test
