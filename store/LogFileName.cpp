#include "store/LogFileName.h"

#include <string_view>

namespace tivrel {

namespace {

constexpr std::string_view kEnding = ".csv";
constexpr std::string_view kBetween = "    "; // between the start and the end part

// " {hhnnss}" at `at`: the time it names, nothing when the text there is not one.
std::optional<QTime> timeAt(std::string_view text, std::size_t at) {
    if (at + 9 > text.size() || text.substr(at, 2) != " {" || text[at + 8] != '}')
        return std::nullopt;
    int parts[3] = {};
    for (int part = 0; part < 3; ++part) {
        for (std::size_t digit = 0; digit < 2; ++digit) {
            const char c = text[at + 2 + 2 * static_cast<std::size_t>(part) + digit];
            if (c < '0' || c > '9')
                return std::nullopt;
            parts[part] = parts[part] * 10 + (c - '0');
        }
    }
    const QTime time(parts[0], parts[1], parts[2]);
    return time.isValid() ? std::optional(time) : std::nullopt;
}

// A date text never holds the braces around a time.
bool isDateText(std::string_view text) {
    return !text.empty() && text.find_first_of("{}") == std::string_view::npos;
}

} // namespace

std::optional<LogFileName> splitLogFileName(const std::string& fileName) {
    std::string_view stem = fileName;
    if (!stem.ends_with(kEnding) || stem.size() < kEnding.size() + 10)
        return std::nullopt;
    stem.remove_suffix(kEnding.size());
    const std::size_t lastTimeAt = stem.size() - 9;
    const std::optional<QTime> lastTime = timeAt(stem, lastTimeAt);
    if (!lastTime)
        return std::nullopt;

    LogFileName name;
    // The first " {hhnnss}    " ends the start part; a date holds neither braces nor four blanks.
    for (std::size_t at = 1; at + 9 + kBetween.size() < lastTimeAt; ++at) {
        const std::optional<QTime> startTime = timeAt(stem, at);
        if (!startTime || stem.substr(at + 9, kBetween.size()) != kBetween)
            continue;
        name.startDate = std::string(stem.substr(0, at));
        name.startTime = *startTime;
        name.endDate = std::string(
            stem.substr(at + 9 + kBetween.size(), lastTimeAt - at - 9 - kBetween.size()));
        name.endTime = *lastTime;
        if (!isDateText(name.startDate) || !isDateText(*name.endDate))
            return std::nullopt;
        name.startName = std::string(stem.substr(0, at + 9)) + std::string(kEnding);
        return name;
    }
    if (lastTimeAt == 0)
        return std::nullopt;
    name.startDate = std::string(stem.substr(0, lastTimeAt));
    if (!isDateText(name.startDate))
        return std::nullopt;
    name.startTime = *lastTime;
    name.startName = fileName;
    return name;
}

} // namespace tivrel
