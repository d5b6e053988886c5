/*
 * Feeds bytes to a pseudo-terminal's master side from a thread of its own. pieceSizes cuts the
 * bytes into pieces by the delivery kind, and the writer sends them in that order, paced to a byte
 * rate when one is given, publishing how far it got until it finishes or is stopped.
 */
#include "tests/support/LineWriter.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <random>
#include <unistd.h>

namespace tivrel::test {

std::vector<std::size_t> pieceSizes(const std::string& bytes, const Delivery& delivery,
                                    std::uint32_t seed) {
    std::vector<std::size_t> sizes;
    // Seeded, so the same seed gives the same Random cut each run.
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> randomSize(delivery.size, delivery.largest);
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t size = bytes.size() - at;
        switch (delivery.kind) {
        case Delivery::Kind::Byte:
            size = 1;
            break;
        case Delivery::Kind::Fixed:
            size = delivery.size;
            break;
        case Delivery::Kind::Random:
            size = randomSize(random);
            break;
        case Delivery::Kind::Lines:
            // A piece runs through the next CR LF; with none left, the rest goes in one piece.
            if (const auto end = bytes.find("\r\n", at); end != std::string::npos)
                size = end + 2 - at;
            break;
        case Delivery::Kind::Whole:
            break;
        }
        // At least one byte, so the loop always advances, and never past the end of the bytes.
        size = std::min(std::max<std::size_t>(size, 1), bytes.size() - at);
        sizes.push_back(size);
        at += size;
    }
    return sizes;
}

LineWriter::LineWriter(int masterFd, std::string bytes, std::vector<std::size_t> pieces,
                       double bytesPerSecond)
    : master_(masterFd), bytes_(std::move(bytes)), pieces_(std::move(pieces)),
      bytesPerSecond_(bytesPerSecond), thread_([this] { run(); }) {}

LineWriter::~LineWriter() {
    // Asks the thread to stop between writes; the join waits until it has.
    stop_.store(true);
    thread_.join();
}

void LineWriter::run() {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::size_t at = 0;
    for (const std::size_t piece : pieces_) {
        if (stop_.load())
            break;
        if (bytesPerSecond_ > 0) {
            // A piece is due once the bytes up to its end fit the rate: at 100 bytes per second, a
            // piece ending at byte 50 goes 0.5 s after the start.
            const auto due =
                start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                            static_cast<double>(at + piece) / bytesPerSecond_));
            std::this_thread::sleep_until(due);
        }
        std::size_t left = piece;
        while (left > 0 && !stop_.load()) {
            // A write may take only part of the piece; the loop sends the remainder.
            const ssize_t n = ::write(master_, bytes_.data() + at, left);
            if (n > 0) {
                at += static_cast<std::size_t>(n);
                left -= static_cast<std::size_t>(n);
                written_.store(at, std::memory_order_release);
            } else if (n < 0 && errno == EAGAIN) {
                // The terminal's queue is full until the program reads: wait for room.
                pollfd room{master_, POLLOUT, 0};
                poll(&room, 1, 10);
            } else if (!(n < 0 && errno == EINTR)) {
                stop_.store(true); // the terminal is gone
            }
        }
    }
    done_.store(true, std::memory_order_release);
}

} // namespace tivrel::test
