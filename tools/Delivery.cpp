/*
 * Parses a delivery text such as "fifo:64" or "random:8-32" into a Delivery, splitting it at the
 * first colon into a mode word and a value that is checked against the mode's range.
 */
#include "tools/Delivery.h"

#include "tools/WholeNumber.h"

namespace tivrel::sim {

std::optional<Delivery> deliveryFromText(std::string_view text) {
    const auto colon = text.find(':');
    const std::string_view mode = text.substr(0, colon);
    const std::string_view value =
        colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    // A mode that takes no value is rejected as soon as a colon is present, even with nothing
    // after it, so "byte:" gives nothing.
    const bool hasValue = colon != std::string_view::npos;
    Delivery d;
    if (mode == "byte" && !hasValue) {
        d.mode = Delivery::Mode::Byte;
    } else if (mode == "frame" && !hasValue) {
        d.mode = Delivery::Mode::Frame;
    } else if (mode == "fifo" && hasValue) {
        const auto size = wholeNumber(value, 1, kLargestPiece);
        if (!size)
            return std::nullopt;
        d.mode = Delivery::Mode::Fifo;
        d.size = *size;
    } else if (mode == "usb" && hasValue) {
        const auto period = wholeNumber(value, 1, kLongestUsbPeriodMs);
        if (!period)
            return std::nullopt;
        d.mode = Delivery::Mode::Usb;
        d.periodMs = *period;
    } else if (mode == "random" && hasValue) {
        // Only the first dash splits the range: "random:8-32" gives 8 to 32. Equal bounds such as
        // "5-5" are accepted, and a reversed range such as "32-8" gives nothing.
        const auto dash = value.find('-');
        if (dash == std::string_view::npos)
            return std::nullopt;
        const auto lowest = wholeNumber(value.substr(0, dash), 1, kLargestPiece);
        const auto highest = wholeNumber(value.substr(dash + 1), 1, kLargestPiece);
        if (!lowest || !highest || *lowest > *highest)
            return std::nullopt;
        d.mode = Delivery::Mode::Random;
        d.minSize = *lowest;
        d.maxSize = *highest;
    } else {
        return std::nullopt;
    }
    return d;
}

} // namespace tivrel::sim
