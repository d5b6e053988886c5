/*
 * Reads a process's memory and CPU figures from the Linux /proc files. Each function returns
 * nothing when a file it needs cannot be read or parsed. cpuTimeOf gives a result only when both
 * of its sources do.
 */
#include "bench/ProcessFigures.h"

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace tivrel::bench {

std::optional<ResidentMemory> residentMemoryOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    ResidentMemory memory;
    bool resident = false, peak = false;
    std::string key;
    // Each key is followed by its value, and the rest of the line is skipped; for example, "VmRSS:
    // 1234 kB" gives 1234.
    while (status >> key) {
        if (key == "VmRSS:")
            resident = static_cast<bool>(status >> memory.residentKb);
        else if (key == "VmHWM:")
            peak = static_cast<bool>(status >> memory.peakKb);
        status.ignore(4096, '\n');
    }
    // Both lines are required; an unreadable file, such as that of a process that has ended, gives
    // neither.
    if (!resident || !peak)
        return std::nullopt;
    return memory;
}

namespace {

// utime and stime, fields 14 and 15, counted after the ")" that closes the program's name.
std::optional<double> statSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line))
        return std::nullopt;
    // The last ")" is searched for, since the program's name may itself contain ")" or spaces.
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    // Skipping ") " leaves field 3 first.
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // Fields 3 to 13 are read and discarded, so the next two numbers are fields 14 and 15.
    for (int i = 3; i <= 13 && fields >> field; ++i) {
    }
    if (!(fields >> utime >> stime))
        return std::nullopt;
    // For example, 200 + 50 ticks at 100 ticks a second gives 2.5 s.
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::optional<double> runSeconds(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = ::opendir(tasks.c_str());
    if (!folder)
        return std::nullopt;
    unsigned long long nanoseconds = 0;
    while (const dirent* entry = ::readdir(folder)) {
        // Skips "." and "..".
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
        unsigned long long onCpu = 0;
        // The first number in schedstat is the thread's time on the CPU in nanoseconds. A thread
        // that ended after the listing adds nothing.
        if (schedstat >> onCpu)
            nanoseconds += onCpu;
    }
    ::closedir(folder);
    return static_cast<double>(nanoseconds) / 1e9;
}

} // namespace

std::optional<CpuTime> cpuTimeOf(pid_t pid) {
    const auto stat = statSeconds(pid);
    const auto run = runSeconds(pid);
    if (!stat || !run)
        return std::nullopt;
    return CpuTime{*stat, *run};
}

} // namespace tivrel::bench
