#pragma once

#include <QTime>
#include <optional>
#include <string>

// The parts of a log file's name: "<date> {hhnnss}.csv" while the log is written, and
// "<start name without .csv>    <date> {hhnnss}.csv" once it is finished. The dates are left as
// text: how they read depends on the day-month order (store/LogDate.h).
namespace tivrel {

struct LogFileName {
    std::string startDate;              // the date part as it stands in the name
    QTime startTime;                    // from "{hhnnss}"
    std::optional<std::string> endDate; // only in an end name
    QTime endTime;
    std::string startName; // the name the log had while it was written ("... {hhnnss}.csv")
};

// The parts of a file name (8-bit, without its folder); nothing when it is none of the log's
// names.
std::optional<LogFileName> splitLogFileName(const std::string& fileName);

} // namespace tivrel
