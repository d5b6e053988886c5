#pragma once

#include "core/DateText.h"

#include <string>
#include <vector>

namespace tivrel {

// What the window leaves for an end that passes its close by: when the X server goes away,
// Qt's xcb layer ends the program with exit(1), and the window never closes. An exit handler
// then writes the state file from the window's last known place and gives an open log its end
// name, as the close would have. It touches nothing of Qt (whose objects may already be gone
// by then): it works from plain copies and plain files only.
//
// The latest record made is the one the exit handler uses; destroying it (the window is gone,
// so its close has run) leaves nothing to do at exit.
class ExitRecord {
public:
    // The log's name and state are read where the window keeps them, as plain data that exit()
    // leaves alone; the end name is written in the window's date and time formats.
    ExitRecord(const std::string& logFileName, const bool& logClosed, DateTimeFormats formats);
    ~ExitRecord();
    ExitRecord(const ExitRecord&) = delete;
    ExitRecord& operator=(const ExitRecord&) = delete;

    // The state file's lines as the close would write them now; kept up to date by the window.
    void setStateLines(std::vector<std::string> lines) { stateLines_ = std::move(lines); }

    // The close's file steps, each on its own: the state file in the working folder (when its
    // lines are known), then the log's end name (when a log is open). Failures are swallowed:
    // there is nobody left to tell.
    void finishNow() noexcept;

private:
    std::vector<std::string> stateLines_;
    const std::string& logFileName_;
    const bool& logClosed_;
    DateTimeFormats formats_;
};

} // namespace tivrel
