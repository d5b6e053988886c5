#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace tivrel::test {

// How a line hands its bytes to the program: the piece sizes a serial driver reads them in.
struct Delivery {
    enum class Kind {
        Byte,   // one byte at a time, as from a native UART
        Fixed,  // pieces of `size` bytes, as from a UART FIFO
        Random, // random sizes from `size` to `largest`, at any phase
        Lines,  // each line with its CR LF
        Whole,  // everything in one piece: whole frames, or several frames together
    };
    Kind kind = Kind::Whole;
    std::size_t size = 1;
    std::size_t largest = 1;
    const char* name = "whole";
};

// The piece sizes for these bytes under the delivery; they add up to bytes.size(). Random
// sizes come from `seed`, so a failing case can be repeated.
std::vector<std::size_t> pieceSizes(const std::string& bytes, const Delivery& delivery,
                                    std::uint32_t seed = 1);

// The characters a second of 19200 bit/s with a start and a stop bit.
inline constexpr double kLineRate = 1920;

// The device side of a serial line: a thread that writes bytes to a pseudo-terminal master in
// the given pieces, each no earlier than the moment its last byte would have crossed a line of
// `bytesPerSecond` (0: as fast as the terminal takes them).
class LineWriter {
public:
    LineWriter(int masterFd, std::string bytes, std::vector<std::size_t> pieces,
               double bytesPerSecond = kLineRate);
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    bool done() const { return done_.load(std::memory_order_acquire); }
    // Bytes written so far; all of them once done().
    std::size_t written() const { return written_.load(std::memory_order_acquire); }

private:
    void run();

    int master_;
    std::string bytes_;
    std::vector<std::size_t> pieces_;
    double bytesPerSecond_;
    std::atomic<std::size_t> written_{0};
    std::atomic<bool> done_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace tivrel::test
