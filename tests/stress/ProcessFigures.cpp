/*
 * Reads the test process's own figures from Linux's /proc and getrusage: resident memory in bytes,
 * the number of open descriptors, and CPU seconds used.
 */
#include "tests/stress/ProcessFigures.h"

#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace tivrel::test {

std::size_t residentBytes() {
    // statm: total program size, then resident pages.
    std::ifstream statm("/proc/self/statm");
    std::size_t totalPages = 0;
    std::size_t residentPages = 0;
    // statm counts pages, and the second figure is the resident one. Multiplying by the page size
    // gives bytes, for example 1000 pages of 4096 bytes is 4096000. A failed read leaves 0.
    statm >> totalPages >> residentPages;
    return residentPages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // tv_usec holds microseconds, so 1 s and 250000 µs give 1.25.
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace tivrel::test
