#pragma once

#include <optional>
#include <sys/types.h>

namespace tivrel::bench {

// A running process's resident memory as the kernel counts it: now (VmRSS) and at its peak
// (VmHWM), in kilobytes.
struct ResidentMemory {
    long residentKb = 0;
    long peakKb = 0;
};
std::optional<ResidentMemory> residentMemoryOf(pid_t pid);

// The CPU time a running process has used so far, in seconds, counted two ways: user + system
// time from /proc/PID/stat (in the kernel's clock ticks, usually 10 ms), and the run time of
// its threads from /proc/PID/task/*/schedstat (in nanoseconds, the finer of the two for the
// small figures of an idle program; it misses threads that have ended).
struct CpuTime {
    double statSeconds = 0;
    double runSeconds = 0;
};
std::optional<CpuTime> cpuTimeOf(pid_t pid);

} // namespace tivrel::bench
