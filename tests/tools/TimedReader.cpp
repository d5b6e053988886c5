/*
 * Reads several serial ports side by side and stamps each read with CLOCK_MONOTONIC nanoseconds,
 * so tests see when bytes arrived as well as what they were. readAll polls every open reader that
 * has not ended and calls readOnce on each that reports an event.
 */
#include "TimedReader.h"

#include "tests/support/SerialEnd.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace tivrel::test {

std::int64_t monotonicNanos() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // For example, 2 s and 5 ns give 2000000005.
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

TimedReader::TimedReader(const std::string& path) : fd_(openRawSerial(path)) {}

TimedReader::~TimedReader() {
    if (fd_ >= 0)
        close(fd_);
}

std::string TimedReader::bytes() const {
    std::string all;
    for (const TimedRead& r : reads_)
        all += r.bytes;
    return all;
}

void TimedReader::readOnce() {
    if (fd_ < 0 || ended_)
        return;
    char buffer[4096];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    // The stamp is taken right after read returns.
    const std::int64_t at = monotonicNanos();
    if (n > 0)
        reads_.push_back({std::string(buffer, static_cast<std::size_t>(n)), at});
    else if (n == 0 || (errno != EAGAIN && errno != EINTR))
        ended_ = true; // a hung-up terminal: end of file on Linux, EIO elsewhere
}

void readAll(const std::vector<TimedReader*>& readers, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Rebuilt each round, so readers that have ended drop out.
        std::vector<pollfd> fds;
        std::vector<TimedReader*> polled;
        for (TimedReader* r : readers) {
            if (r->isOpen() && !r->ended()) {
                fds.push_back({r->fd(), POLLIN, 0});
                polled.push_back(r);
            }
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (fds.empty() || left.count() <= 0)
            return;
        // A timeout or interrupted poll just loops; the deadline check ends it.
        if (poll(fds.data(), fds.size(), static_cast<int>(left.count())) <= 0)
            continue;
        for (std::size_t i = 0; i < fds.size(); ++i)
            if (fds[i].revents != 0)
                polled[i]->readOnce();
    }
}

} // namespace tivrel::test
