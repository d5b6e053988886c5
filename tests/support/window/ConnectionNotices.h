#pragma once

#include "tests/support/window/FakeDesktop.h"

#include <QStringList>
#include <initializer_list>

namespace tivrel::test {

// The notices of the connection's watch among all that the window sent (the pH alarm and the
// log send theirs too), each "summary|body".
inline QStringList noticesStartingWith(const FakeDesktop& desktop,
                                       std::initializer_list<const char*> summaries) {
    QStringList found;
    for (const QString& notice : desktop.notifications)
        for (const char* summary : summaries)
            if (notice.startsWith(QString::fromUtf8(summary) + u'|'))
                found << notice;
    return found;
}
// The device vanished.
inline QStringList lostNotices(const FakeDesktop& desktop) {
    return noticesStartingWith(desktop, {"Utracono połączenie z Tivrel-7"});
}
// The device is back and connected again.
inline QStringList backNotices(const FakeDesktop& desktop) {
    return noticesStartingWith(desktop, {"Ponownie połączono z Tivrel-7"});
}
// No valid frame for the stale interval.
inline QStringList staleNotices(const FakeDesktop& desktop) {
    return noticesStartingWith(desktop, {"Brak odczytów z Tivrel-7"});
}
// All of the connection's notices: lost, back, stale readings, and readings back.
inline QStringList connectionNotices(const FakeDesktop& desktop) {
    return noticesStartingWith(desktop,
                               {"Utracono połączenie z Tivrel-7", "Ponownie połączono z Tivrel-7",
                                "Brak odczytów z Tivrel-7", "Odczyty z Tivrel-7 wróciły"});
}

} // namespace tivrel::test
