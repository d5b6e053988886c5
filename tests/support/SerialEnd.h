#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tivrel::test {

// Opens the linked device as the program's end of the line: raw, 19200 bit/s, not blocking.
// Returns the descriptor, or -1 when it cannot be opened.
int openRawSerial(const std::string& path);

// The program's side of the serial link: the linked device opened as a raw serial port.
class SerialEnd {
public:
    explicit SerialEnd(const std::string& path);
    ~SerialEnd();
    SerialEnd(const SerialEnd&) = delete;
    SerialEnd& operator=(const SerialEnd&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    void write(const std::string& bytes);
    // Reads until a whole frame ("*" CR LF "*" CR LF closes it) is in and returns its twelve
    // lines; nothing on timeout or end of input.
    std::optional<std::vector<std::string>> nextFrame(std::chrono::milliseconds timeout);
    // Reads until `needle` is in what came since the last frame or needle, and returns all of
    // that; nothing on timeout or end of input.
    std::optional<std::string> readThrough(const std::string& needle,
                                           std::chrono::milliseconds timeout);
    // Everything until the device hangs up; sets `ended` when it did within `timeout`.
    std::string readToEnd(std::chrono::milliseconds timeout, bool& ended);
    // errno of the last read that ended the input (0 when it read end of file).
    int endErrno() const { return endErrno_; }

private:
    // Reads once, waiting at most `timeout`; false when the input has ended.
    bool readSome(std::chrono::milliseconds timeout);

    int fd_ = -1;
    std::string pending_;
    bool ended_ = false;
    int endErrno_ = 0;
};

} // namespace tivrel::test
