#pragma once

#include <QString>
#include <cstdio>
#include <functional>
#include <string>

// The logger's messages: one line per event on standard error, in the journal's style. Under
// systemd, whose journal then holds standard error, each line starts with its sd-daemon
// priority ("<3>" error, "<4>" warning, "<5>" notice, "<6>" info), which the journal takes as
// the line's priority; on a terminal or in a file each line starts with the local time instead.
namespace tivrel::logger {

enum class Priority { Error = 3, Warning = 4, Notice = 5, Info = 6 };

// Where the events of a run go; tests keep them in a list.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void event(Priority priority, const QString& text) = 0;
};

// The line as written: "<N>text" for the journal, "YYYY-MM-DD HH:MM:SS text" elsewhere (the
// time as `localTime` gives it), always ending in one line feed. Line breaks inside the text
// become blanks, so that one event stays one line.
std::string eventLine(Priority priority, const QString& text, bool journal,
                      const std::string& localTime);

// Writes each event as one line to a stream, in one write.
class StreamEvents : public EventSink {
public:
    // `journal`: whether the stream is the journal's (see JournalStream.h).
    StreamEvents(std::FILE* stream, bool journal);
    void event(Priority priority, const QString& text) override;

private:
    std::FILE* stream_;
    bool journal_;
};

} // namespace tivrel::logger
