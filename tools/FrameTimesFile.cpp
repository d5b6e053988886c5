/*
 * Appends one "number nanoseconds" line per recorded frame to a file, stamped with CLOCK_MONOTONIC
 * and written in a single write call.
 */
#include "tools/FrameTimesFile.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace tivrel::sim {

bool FrameTimesFile::open(const std::string& path, std::string& error) {
    close();
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0)
        error = "cannot open " + path + ": " + std::strerror(errno);
    return fd_ >= 0;
}

void FrameTimesFile::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void FrameTimesFile::record(long number) {
    if (fd_ < 0)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // For example, 12 s and 5 ns give 12000000005. The whole line is built first so that it goes
    // out in one write, which is repeated only when interrupted.
    const long long nanos = static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
    const std::string line = std::to_string(number) + ' ' + std::to_string(nanos) + '\n';
    ssize_t n;
    do
        n = ::write(fd_, line.data(), line.size());
    while (n < 0 && errno == EINTR);
}

} // namespace tivrel::sim
