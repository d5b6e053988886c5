#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace tivrel::sim {

// `text` as a whole number in lowest..highest; nothing for anything else (signs, spaces, units).
template <typename T> std::optional<T> wholeNumber(std::string_view text, T lowest, T highest) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < lowest ||
        value > highest)
        return std::nullopt;
    return value;
}

} // namespace tivrel::sim
