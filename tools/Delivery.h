#pragma once

#include <optional>
#include <string_view>

namespace tivrel::sim {

// How the bytes that cross the serial line reach the program: the kind of port at its end.
struct Delivery {
    enum class Mode {
        Byte,   // one byte per write, as each arrives: a UART without a FIFO
        Fifo,   // `size` bytes per write, fewer after a quiet line: a UART's FIFO
        Usb,    // what has arrived, every `periodMs`: a USB serial adapter's packets
        Random, // pieces of `minSize` to `maxSize` bytes: a FIFO whose trigger level wanders
        Frame,  // each frame in one write at once, ahead of the line
    };
    Mode mode = Mode::Usb;
    int size = 0;
    int periodMs = 16;
    int minSize = 0;
    int maxSize = 0;

    bool operator==(const Delivery&) const = default;
};

// Large enough for any FIFO and a whole burst of frames in one piece.
inline constexpr int kLargestPiece = 4096;
inline constexpr int kLongestUsbPeriodMs = 1000;

// "byte", "fifo:N", "usb:MS", "random:A-B" or "frame"; nothing for any other text.
std::optional<Delivery> deliveryFromText(std::string_view text);

} // namespace tivrel::sim
