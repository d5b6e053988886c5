#pragma once

#include "core/DateText.h"
#include "core/link/Frame.h"
#include "core/log/LogFiles.h"
#include "core/log/RowQueue.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

// The CSV measurement log's two steps. The state they change belongs to the main window; they
// reach it through references, so that whatever a step changed before a failure stays changed.
namespace tivrel {

// What an open log carries from frame to frame besides the three variables below: the rows that
// could not be written yet and what its file is made from.
struct LogBacklog {
    RowQueue rows;         // not on disk yet, oldest first
    std::tm start{};       // the log's start moment; its name is made from it
    std::string folder;    // the working folder at the start, once it could be read
    bool fileMade = false; // this run made the file under its start name
    bool remade = false;   // the file had vanished and was made again; the window tells of it
    // Rows queued over the whole run: a step that raised it made a row of its frame, also when
    // the row could not be written yet (the readings store takes each row's frame).
    std::uint64_t rowsQueued = 0;
};

struct LogState {
    std::string& fileName;  // the start name while the log is open, the end name once finished
    bool& closed;           // false while a log file waits to be finished
    std::int32_t& rowCount; // 1: the next valid frame handled with the box ticked starts a file
    LogBacklog& backlog;
};

// What the log reads around it: the clock, the date and time formats and the file system.
struct LogSurroundings {
    std::function<std::tm()> now;
    DateTimeFormats formats;
    LogFileSystem& files;
};

// One valid frame as the log sees it.
struct LoggedFrame {
    bool boxTicked;                     // CheckBox1 at this moment
    const std::string& clockMinute;     // as the clock's last tick left it
    const std::string& lastFrameMinute; // the clock minute of the previous valid frame
    Frame& frame;                       // line 0's comma is restored in it
};

// The log step for one valid frame. Ticked: the first frame of a log makes its file with the
// header and a first row ("hh:nn:ss"); later frames add an "hh:nn" row when the clock minute
// differs from the previous frame's; the row count rises. Unticked: an open log is finished
// and the row count goes back to 1.
//
// A row is queued before it is written, so a failing file operation loses nothing: it throws
// InOutError with every row still queued, in order, and the row count risen as for any frame.
// The queued rows go to disk with the next row or writePendingRows(). The start's name is made
// once: a start that fails leaves no file and is made again under the same name, unless a file
// this run did not make has taken that name, when it takes the next second's. A file that has
// vanished is made again under its start name, with the header, before the rows that wait.
void logFrame(const LogState& state, const LoggedFrame& input, const LogSurroundings& around);

// Writes the rows that wait, if any; throws as logFrame does when they still cannot be written.
void writePendingRows(const LogState& state, const LogSurroundings& around);

// Gives the log file its end name, after writing the rows that wait (a failure there throws and
// leaves the log open, rows and all). When the file is no longer on disk and nothing waits, the
// log is given up: it counts as finished, the next ticked frame starts a new one, and "File not
// found" is thrown so that the close can tell the user. A failing rename throws and leaves the
// log open under its start name, so a later stop can try again.
void finishLog(const LogState& state, const LogSurroundings& around);

// The log's start name, also while it cannot be made ("<date> {hhnnss}.csv" without a folder).
std::string logStartFileName(const LogState& state, const LogSurroundings& around);

} // namespace tivrel
