#include "core/log/CsvLog.h"

#include "core/AppError.h"
#include "core/log/LogNames.h"
#include "core/log/LogRow.h"

#include <limits>

namespace tivrel {

namespace {

constexpr int kFileNotFound = 2;
constexpr int kFileAccessDenied = 5;

// Rows go to disk in pieces of this many, each all or none: a disk with a little room takes
// what fits, and a week of rows is not one write that never fits.
constexpr std::size_t kRowsPerWrite = 64;

// A start name taken by files of other runs a minute long is no name to look further for.
constexpr int kStartNameTries = 60;

std::string separatorOf(const LogSurroundings& around) {
    return timeSeparator(around.formats.longTime);
}

std::string startNameIn(const std::string& folder, const std::tm& start,
                        const LogSurroundings& around) {
    return logStartName(folder, shortDateText(start, around.formats),
                        timeText("hhnnss", start, separatorOf(around)));
}

std::tm nextSecond(std::tm moment) {
    ++moment.tm_sec;
    moment.tm_isdst = -1;
    std::mktime(&moment);
    return moment;
}

void startLog(const LogState& state, Frame& frame, const LogSurroundings& around) {
    // The name is made once the working folder can be read, so that a folder that cannot must
    // not leave the previous (finished) file looking like an open log.
    state.closed = false;
    state.fileName.clear();
    LogBacklog& backlog = state.backlog;
    backlog.rows.clear();
    backlog.start = around.now();
    backlog.folder.clear();
    backlog.fileMade = false;
    const std::string firstRowTime = timeText("hh:nn:ss", around.now(), separatorOf(around));
    backlog.rows.push(formatLogRow(firstRowTime, frame));
    ++backlog.rowsQueued;
}

void queueRow(const LogState& state, Frame& frame, const LogSurroundings& around) {
    const std::string rowTime = timeText("hh:nn", around.now(), separatorOf(around));
    state.backlog.rows.push(formatLogRow(rowTime, frame));
    ++state.backlog.rowsQueued;
}

// Makes the file with the header and every row that waits. False when another run's file holds
// the name and the file was made before (it vanished, and someone put another in its place).
bool makeFile(const LogState& state, const LogSurroundings& around) {
    LogBacklog& backlog = state.backlog;
    std::vector<std::string> lines{kLogHeader};
    const std::vector<std::string> rows = backlog.rows.front(backlog.rows.size());
    lines.insert(lines.end(), rows.begin(), rows.end());
    for (int tries = 0; tries < kStartNameTries; ++tries) {
        if (around.files.createNew(state.fileName, lines)) {
            backlog.remade = backlog.fileMade;
            backlog.fileMade = true;
            backlog.rows.clear();
            return true;
        }
        if (backlog.fileMade)
            return false;
        backlog.start = nextSecond(backlog.start);
        state.fileName = startNameIn(backlog.folder, backlog.start, around);
    }
    throw InOutError(kFileAccessDenied);
}

} // namespace

void writePendingRows(const LogState& state, const LogSurroundings& around) {
    LogBacklog& backlog = state.backlog;
    if (state.closed || backlog.rows.empty())
        return;
    if (state.fileName.empty()) {
        backlog.folder = around.files.currentFolder();
        state.fileName = startNameIn(backlog.folder, backlog.start, around);
    }
    if ((!backlog.fileMade || !around.files.exists(state.fileName)) && makeFile(state, around))
        return;
    while (!backlog.rows.empty()) {
        const std::vector<std::string> rows = backlog.rows.front(kRowsPerWrite);
        around.files.appendLines(state.fileName, rows);
        backlog.rows.popFront(rows.size());
    }
}

void logFrame(const LogState& state, const LoggedFrame& input, const LogSurroundings& around) {
    if (input.boxTicked) {
        if (state.rowCount == 1)
            startLog(state, input.frame, around);
        else if (input.clockMinute != input.lastFrameMinute)
            queueRow(state, input.frame, around);
        if (state.rowCount < std::numeric_limits<std::int32_t>::max())
            ++state.rowCount; // only 1 is ever tested; a run of years must not wrap to it
        writePendingRows(state, around);
        return;
    }
    if (!state.closed)
        finishLog(state, around);
    state.rowCount = 1;
}

void finishLog(const LogState& state, const LogSurroundings& around) {
    writePendingRows(state, around);
    if (state.fileName.empty() || !around.files.exists(state.fileName)) {
        state.closed = true;
        state.rowCount = 1;
        throw InOutError(kFileNotFound);
    }
    // One reading of the clock for both parts, so that a stop at midnight cannot pair the new
    // date with the old day's time.
    const std::tm end = around.now();
    const std::string endName = logEndName(state.fileName, shortDateText(end, around.formats),
                                           timeText("hhnnss", end, separatorOf(around)));
    around.files.rename(state.fileName, endName);
    state.fileName = endName;
    state.closed = true;
}

std::string logStartFileName(const LogState& state, const LogSurroundings& around) {
    if (!state.fileName.empty()) {
        const std::size_t slash = state.fileName.rfind('/');
        return slash == std::string::npos ? state.fileName : state.fileName.substr(slash + 1);
    }
    const std::string name = startNameIn("", state.backlog.start, around);
    return name.substr(name.find('/') + 1);
}

} // namespace tivrel
