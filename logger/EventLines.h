#pragma once

#include "core/Notifier.h"

#include <QString>
#include <cstdio>
#include <string>

// The logger's messages: one line per event on standard error, in the journal's style. Under
// systemd, whose journal then holds standard error, each line starts with its sd-daemon
// priority ("<3>" error, "<4>" warning, "<5>" notice, "<6>" info), which the journal takes as
// the line's priority; on a terminal or in a file each line starts with the local time instead.
namespace tivrel::logger {

enum class Priority { Error = 3, Warning = 4, Notice = 5, Info = 6 };

// The priority of a notice the window would show on the desktop: critical news is an error,
// trouble the program works around a warning, the end of a trouble a notice.
Priority priorityOf(tivrel::Notice::Urgency urgency);

// A notice as one text: "summary: body", so that a journal search finds it by either part.
QString noticeText(const tivrel::Notice& notice);

// The line as written: "<N>text" for the journal, "YYYY-MM-DD HH:MM:SS text" elsewhere (the
// time as `localTime` gives it), always ending in one line feed. Line breaks inside the text
// become blanks, so that one event stays one line.
std::string eventLine(Priority priority, const QString& text, bool journal,
                      const std::string& localTime);

// Where the events of a run go. It is the logger's notifier: a notice, which the window would
// show on the desktop, becomes one line at the priority of its urgency.
class EventSink : public tivrel::Notifier {
public:
    virtual void event(Priority priority, const QString& text) = 0;
    void tell(const tivrel::Notice& notice) {
        event(priorityOf(notice.urgency), noticeText(notice));
    }
    // A notice that comes without its urgency is a warning.
    void notify(const QString& summary, const QString& body) override { tell({summary, body}); }

protected:
    void notifyWithUrgency(const tivrel::Notice& notice) override { tell(notice); }
};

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
