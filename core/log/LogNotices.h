#pragma once

#include "core/Notifier.h"

#include <QString>
#include <cstddef>
#include <string>
#include <vector>

namespace tivrel {

// The log as it stands after one of its steps (a frame's row, a retry, a stop).
struct LogCondition {
    std::string failure;     // the step's failure ("Disk full"); empty when it went through
    QString where;           // the log file, or its folder while it has no name
    std::size_t waiting = 0; // rows not on disk yet
    std::size_t dropped = 0; // rows that gave way to newer ones since none waited
    bool ended = false;      // the log is finished or given up: nothing of it is left to write
    bool remade = false;     // its file had vanished and was made again, header first
};

// What the user is told about the log: one notice when it starts failing (not one per row), one
// when rows start giving way, one when it is written again. A failure that ends the log (a file
// removed once its rows were written, then stopped) is told once and leaves nothing failing.
class LogNotices {
public:
    std::vector<Notice> after(const LogCondition& condition);
    // True from a failing step until a step goes through: the window marks the log meanwhile.
    bool failing() const { return failing_; }

private:
    bool failing_ = false;
    bool toldDropping_ = false;
    std::size_t dropped_ = 0;
};

// The notice of rows that could not be written by the close: where they went instead, or that
// they could not be kept at all (an empty `aside`).
Notice rowsSetAsideNotice(std::size_t rows, const QString& logFile, const std::string& failure,
                          const QString& aside);

} // namespace tivrel
