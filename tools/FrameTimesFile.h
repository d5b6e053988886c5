#pragma once

#include <string>

namespace tivrel::sim {

// The --frame-times file: a line "N T" the moment the last byte of frame N has been written,
// T being CLOCK_MONOTONIC in nanoseconds, so that a benchmark in another process can tell how
// long the program took from the frame's last byte. Each line is one write() to a file opened
// for appending, so a reader never sees half a line; nothing is synced, as that would slow
// the line down.
class FrameTimesFile {
public:
    FrameTimesFile() = default;
    ~FrameTimesFile() { close(); }
    FrameTimesFile(const FrameTimesFile&) = delete;
    FrameTimesFile& operator=(const FrameTimesFile&) = delete;

    // On failure returns false and says why in `error`.
    bool open(const std::string& path, std::string& error);
    void close();
    // Stamps frame `number` now; does nothing when no file is open.
    void record(long number);

private:
    int fd_ = -1;
};

} // namespace tivrel::sim
