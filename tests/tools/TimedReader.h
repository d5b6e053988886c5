#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tivrel::test {

// One read() from the port: what it returned and when (CLOCK_MONOTONIC, in nanoseconds).
struct TimedRead {
    std::string bytes;
    std::int64_t at = 0;
};

// The program's end of the simulator's line, read as the program reads a serial port, keeping
// every read with its moment so that a test can see how the bytes came in.
class TimedReader {
public:
    explicit TimedReader(const std::string& path);
    ~TimedReader();
    TimedReader(const TimedReader&) = delete;
    TimedReader& operator=(const TimedReader&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    bool ended() const { return ended_; }
    const std::vector<TimedRead>& reads() const { return reads_; }
    // Everything read so far, in one string.
    std::string bytes() const;

    // Reads once what is there (the caller has polled); notes the end when the device is gone.
    void readOnce();

private:
    int fd_ = -1;
    bool ended_ = false;
    std::vector<TimedRead> reads_;
};

// CLOCK_MONOTONIC now, in nanoseconds.
std::int64_t monotonicNanos();

// Reads every reader as bytes arrive until each device has gone or `timeout` has passed. Runs
// are read side by side because a port nobody reads loses its backlog, as a real one does.
void readAll(const std::vector<TimedReader*>& readers, std::chrono::milliseconds timeout);

} // namespace tivrel::test
