/*
 * Parses one CSV log row into a clock time and a StoredReading. readLogRow splits the row on ";"
 * into exactly nine fields and reads the first through readRowTime. It reads the next six as
 * numbers through readSpinText and the last two as on/off outputs. A wrong field count or an
 * unreadable time rejects the whole row, while an empty value field only leaves that one value
 * empty.
 */
#include "store/LogRowReading.h"

#include "core/SpinText.h"

#include <array>

namespace tivrel {

namespace {

// One time field, six value fields and two output fields.
constexpr std::size_t kFields = 9;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Two digits at `at`, or -1.
int twoDigitsAt(std::string_view text, std::size_t at) {
    // The bounds check comes first, so a text that ends before two digits gives -1 without being
    // read past its end.
    if (at + 2 > text.size() || !isDigit(text[at]) || !isDigit(text[at + 1]))
        return -1;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// The separator is whatever stands between the digits (":" or "." or a locale's own letter);
// the digits are always two, as the log writes them.
std::optional<int> readRowTime(std::string_view text) {
    // Seconds stay 0 when the text has only hours and minutes. For example, "14:05" gives 14*3600
    // + 5*60 = 50700, and "14:05:30" gives 50730.
    std::array<int, 3> parts{0, 0, 0};
    std::size_t at = 0;
    int count = 0;
    while (count < 3) {
        parts[static_cast<std::size_t>(count)] = twoDigitsAt(text, at);
        if (parts[static_cast<std::size_t>(count)] < 0)
            return std::nullopt;
        ++count;
        at += 2;
        if (at == text.size())
            break;
        const std::size_t separatorStart = at;
        // A separator may be at most four non-digit characters long.
        while (at < text.size() && !isDigit(text[at]) && at - separatorStart < 4)
            ++at;
        // Digits running straight on, as in "1405", or a separator at the very end, as in
        // "14:05:", reject the time.
        if (at == separatorStart || at == text.size())
            return std::nullopt;
    }
    // A lone pair such as "14" fails on count. Text left after the third pair fails on `at`. Hours
    // must be 0 to 23 and minutes and seconds 0 to 59.
    if (count < 2 || at != text.size() || parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
        return std::nullopt;
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

std::optional<double> valueOf(std::string_view field) {
    // An empty field is no value without being handed to readSpinText.
    return field.empty() ? std::nullopt : readSpinText(field);
}

std::optional<bool> outputOf(std::string_view field) {
    // The match is exact, so "On" or "ON" reads as unknown.
    if (field == "on")
        return true;
    if (field == "off")
        return false;
    return std::nullopt;
}

} // namespace

std::optional<LogRowReading> readLogRow(std::string_view row) {
    std::array<std::string_view, kFields> fields;
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = row.find(';', start);
        // The check comes before storing, so a tenth field, even an empty one after a trailing
        // ";", rejects the row instead of writing past the array.
        if (count == kFields)
            return std::nullopt;
        // With no further ";", substr takes the rest of the row as the last field.
        fields[count++] = row.substr(start, end == std::string_view::npos ? end : end - start);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    if (count != kFields)
        return std::nullopt;
    const std::optional<int> time = readRowTime(fields[0]);
    if (!time)
        return std::nullopt;
    LogRowReading result;
    result.secondOfDay = *time;
    StoredReading& reading = result.reading;
    reading.ph = valueOf(fields[1]);
    reading.phMin = valueOf(fields[2]);
    reading.phMax = valueOf(fields[3]);
    reading.ppm = valueOf(fields[4]);
    reading.kh = valueOf(fields[5]);
    reading.alarm = valueOf(fields[6]);
    reading.o2 = outputOf(fields[7]);
    reading.co2 = outputOf(fields[8]);
    return result;
}

} // namespace tivrel
