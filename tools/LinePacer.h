#pragma once

#include "tools/Delivery.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace tivrel::sim {

// The device's serial line and the port at the program's end of it. Bytes handed to the line
// cross it one character time after another (19200 bit/s 8N1 carries 1920 characters a second);
// the port hands them on in pieces as its kind of hardware does, and never a piece before its
// last byte has crossed (except in delivery "frame"). The pacer only plans: its caller says what
// time it is, writes the pieces it takes, and sleeps until the next one is due.
class LinePacer {
public:
    using Clock = std::chrono::steady_clock;
    using Time = Clock::time_point;

    static constexpr int kCharsPerSecond = 1920;
    // A UART hands over a FIFO holding fewer bytes than its trigger level once the line has
    // been quiet for this many character times.
    static constexpr int kQuietChars = 4;

    struct Piece {
        std::string bytes;
        Time due;                    // the earliest moment it may be written
        std::size_t blocksEnded = 0; // blocks handed over whose last byte it carries
    };

    LinePacer(Delivery delivery, std::uint32_t seed);

    // The moment the `count`-th character of a run that starts at `start` has crossed the line.
    static Time crossed(Time start, std::int64_t count);

    // Hands `bytes` (one block: a frame, or a fault's bytes) to the line at `at`. They start
    // crossing when everything handed over before them has crossed, and not before `at`.
    void hand(std::string_view bytes, Time at);
    // When the next piece is due; nothing when nothing waits. Handing over more bytes can make
    // a waiting piece larger and later, as a FIFO that has not timed out takes more bytes.
    std::optional<Time> nextDue() const;
    // The next piece if it is due at `now`.
    std::optional<Piece> take(Time now);
    // When the last byte handed over has crossed the line.
    Time lineFreeAt() const { return lineFree_; }
    bool empty() const { return queue_.empty(); }
    // Forgets the bytes not yet written, as a pulled cable does.
    void clear();

private:
    struct QueuedByte {
        char value;
        Time crossed;
        Time handedAt;
        bool endsBlock;
    };
    struct Plan {
        std::size_t size;
        Time due;
    };

    Plan plan() const;
    Plan fifoPlan(std::size_t triggerLevel) const;
    Time usbTickAtOrAfter(Time t) const;
    std::size_t drawRandomSize();

    Delivery delivery_;
    std::mt19937 random_;
    std::chrono::nanoseconds usbPhase_{0};
    std::size_t randomSize_ = 0;
    std::deque<QueuedByte> queue_;
    Time runStart_;
    std::int64_t runChars_ = 0;
    Time lineFree_ = Time::min();
};

} // namespace tivrel::sim
