#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

// The date in a log file's name, read back. The log writes it with the user's short date format
// (the C library's D_FMT, e.g. "%d.%m.%Y" or "%m/%d/%y"), made file-name safe: "12-11-26" is 11
// December in the C locale and 12 November in en_GB. The name alone cannot tell, so the order
// of day and month is the format's own or, where the user says the logs were written under
// another locale, the other one.
namespace tivrel {

enum class DateOrder {
    AsFormat,    // day and month where the format has them
    DayMonthSwap // day where the format has the month, month where it has the day
};

// The format with %d/%e and %m exchanged for DayMonthSwap; unchanged for AsFormat.
std::string dateFormatInOrder(const std::string& format, DateOrder order);

// The date a name's date part stands for, read with `format` in `order`; nothing when the text
// does not have the format's form or names no real day. Two-digit years (%y without %C) are read
// as the C library's strptime reads them: 69 to 99 are 1969 to 1999, 00 to 68 are 2000 to 2068.
// Month and weekday names are the present LC_TIME's, as the log wrote them.
std::optional<QDate> readLogDate(std::string_view nameDate, const std::string& format,
                                 DateOrder order);

// The order in words for the user, with the format it reads: "dzień.miesiąc.rok (%d.%m.%Y)".
QString dateOrderText(const std::string& format, DateOrder order);

} // namespace tivrel
