#pragma once

#include "store/StoredReading.h"

#include <optional>
#include <string_view>

// One CSV log row read back: "hh:nn:ss" (a log's first row) or "hh:nn" (every later one), with
// the locale's time separator, then the frame's values as the log wrote them.
namespace tivrel {

struct LogRowReading {
    int secondOfDay = 0;   // the row's clock time; a row without seconds is at the minute's start
    StoredReading reading; // the values; its time is left to the caller, who knows the day
};

// Nine fields joined by ";". The six values read as numbers with a decimal comma or point, or
// as nothing where the field is not one; the outputs "on" and "off" as on and off, anything else
// as unknown. Nothing when the field count or the time is wrong.
std::optional<LogRowReading> readLogRow(std::string_view row);

} // namespace tivrel
