/*
 * Turns notices into one-line log events: urgency becomes a priority, and the summary is joined
 * with the body when there is one. Each line carries either a "<n>" priority prefix for a journal
 * or a local time stamp. StreamEvents writes each line to its stream and flushes it.
 */
#include "logger/EventLines.h"

#include <QDateTime>

namespace tivrel::logger {

Priority priorityOf(tivrel::Notice::Urgency urgency) {
    switch (urgency) {
    case tivrel::Notice::Urgency::Low:
        return Priority::Notice;
    case tivrel::Notice::Urgency::Normal:
        return Priority::Warning;
    case tivrel::Notice::Urgency::Critical:
        return Priority::Error;
    }
    // An urgency outside the three cases above falls back to Warning.
    return Priority::Warning;
}

QString noticeText(const tivrel::Notice& notice) {
    if (notice.body.isEmpty())
        return notice.summary;
    return notice.summary + QStringLiteral(": ") + notice.body;
}

std::string eventLine(Priority priority, const QString& text, bool journal,
                      const std::string& localTime) {
    QString flat = text;
    // Carriage returns and newlines become spaces, so a multi-line text is still a single event
    // line.
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    std::string line;
    // A journal line carries only the priority number. Any other line carries the time when one is
    // given, and the bare text when localTime is empty.
    if (journal)
        line = "<" + std::to_string(static_cast<int>(priority)) + ">";
    else if (!localTime.empty())
        line = localTime + " ";
    line += flat.toStdString();
    line += '\n';
    return line;
}

StreamEvents::StreamEvents(std::FILE* stream, bool journal) : stream_(stream), journal_(journal) {}

void StreamEvents::event(Priority priority, const QString& text) {
    std::string localTime;
    // The time is read only for non-journal output, where it is written.
    if (!journal_)
        localTime = QDateTime::currentDateTime()
                        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                        .toStdString();
    const std::string line = eventLine(priority, text, journal_, localTime);
    std::fwrite(line.data(), 1, line.size(), stream_);
    // Flushing after each event puts the line on the stream at once rather than when the buffer
    // fills.
    std::fflush(stream_);
}

} // namespace tivrel::logger
