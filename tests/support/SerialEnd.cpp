/*
 * Reads and writes the program's end of a serial link for a test. The device is opened raw and
 * non-blocking; readSome() polls once and appends whatever arrived to pending_, marking the input
 * ended on end of file or on any error other than EAGAIN and EINTR. readThrough(), nextFrame() and
 * readToEnd() take their result from the front of pending_, so bytes read past one match stay
 * there for the next call.
 */
#include "tests/support/SerialEnd.h"

#include "tests/support/Deadline.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace tivrel::test {

using std::chrono::milliseconds;

int openRawSerial(const std::string& path) {
    // O_NOCTTY keeps the device from becoming the controlling terminal; the reads wait in poll,
    // not in read.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    termios tio{};
    tcgetattr(fd, &tio);
    // Raw mode turns off echo, line editing and CR/LF translation, so the bytes arrive exactly as
    // they were sent.
    cfmakeraw(&tio);
    cfsetspeed(&tio, B19200);
    tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

SerialEnd::SerialEnd(const std::string& path) : fd_(openRawSerial(path)) {}

SerialEnd::~SerialEnd() {
    if (fd_ >= 0)
        close(fd_);
}

void SerialEnd::write(const std::string& bytes) {
    // Throws unless the whole string goes out in one call, so a short write counts as a failure
    // too.
    if (fd_ < 0 || ::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("write to the serial link failed");
}

bool SerialEnd::readSome(milliseconds timeout) {
    if (fd_ < 0 || ended_)
        return false;
    pollfd p{fd_, POLLIN, 0};
    // A poll timeout or error reports the input as still open with nothing read; the caller's loop
    // then checks its deadline.
    if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0)
        return true;
    char buffer[4096];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n > 0) {
        pending_.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        ended_ = true;
        endErrno_ = n == 0 ? 0 : errno;
    }
    return !ended_;
}

std::optional<std::string> SerialEnd::readThrough(const std::string& needle, milliseconds timeout) {
    // One deadline covers the whole call, and each readSome waits only for the time left.
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (const auto at = pending_.find(needle); at != std::string::npos) {
            std::string through = pending_.substr(0, at + needle.size());
            pending_.erase(0, at + needle.size());
            return through;
        }
        // On timeout or ended input, what was read stays in pending_ for a later call.
        if (Clock::now() >= deadline || !readSome(milliseconds(msLeft(deadline))))
            return std::nullopt;
    }
}

std::optional<std::vector<std::string>> SerialEnd::nextFrame(milliseconds timeout) {
    const auto text = readThrough("*\r\n*\r\n", timeout);
    if (!text)
        return std::nullopt;
    std::vector<std::string> lines;
    // The text ends with CR LF, so the last piece ends exactly at its size: "A\r\n*\r\n*\r\n"
    // gives "A", "*", "*".
    for (std::size_t start = 0; start < text->size();) {
        const auto end = text->find("\r\n", start);
        lines.push_back(text->substr(start, end - start));
        start = end + 2;
    }
    // What came before may be the tail of a frame the port was opened in the middle of.
    if (lines.size() > 12)
        lines.erase(lines.begin(), lines.end() - 12);
    return lines;
}

std::string SerialEnd::readToEnd(milliseconds timeout, bool& ended) {
    const auto deadline = Clock::now() + timeout;
    // Reads until the deadline passes or the input ends, then hands over and clears everything in
    // pending_, including bytes left over from earlier calls.
    while (Clock::now() < deadline && readSome(milliseconds(msLeft(deadline)))) {
    }
    ended = ended_;
    return std::exchange(pending_, std::string());
}

} // namespace tivrel::test
