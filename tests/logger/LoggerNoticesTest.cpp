// The logger's notifier: what the window shows on the desktop (a lost device, silent readings, a
// failing log) becomes one journal line, at the priority that kind of event has always had.
#include "core/link/ConnectionNotices.h"
#include "core/log/LogNotices.h"
#include "logger/EventLines.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tivrel::LogCondition;
using tivrel::Notice;

// The lines a journal stream received from what `write` told it.
template <typename Write> std::vector<std::string> journalLines(Write write) {
    // open_memstream gives a stream that writes into a heap buffer it grows itself. `buffer` and
    // `size` describe the text only after the stream is flushed or closed, so they are read after
    // the fclose below, and the buffer is freed with std::free.
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = ::open_memstream(&buffer, &size);
    {
        // The events object lives in its own block, so it is gone before the stream under it is
        // closed.
        tivrel::logger::StreamEvents events(stream, true);
        write(events);
    }
    std::fclose(stream);
    std::vector<std::string> lines;
    std::istringstream text(std::string(buffer, size));
    std::free(buffer);
    // getline drops each newline. One event therefore counts as one element, and an event whose
    // text spilled onto a second line would change the count the tests assert.
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

// rfind starting at position 0 only matches at the very start, so this is a prefix test. The
// Polish texts are compared as raw UTF-8 bytes.
bool startsWith(const std::string& line, const char* utf8) {
    return line.rfind(utf8, 0) == 0;
}

// Losing the device and losing readings come out as warnings (<4>). Getting either back comes out
// as a notice (<5>).
TEST(LoggerNotices, TheConnectionsEventsAreWarningsAndTheirEndsNotices) {
    // The two names are joined as "COM3 (/dev/ttyS2)", which is the form the first line asserts.
    const QString port =
        tivrel::portForNotice(QStringLiteral("COM3"), QStringLiteral("/dev/ttyS2"));
    const auto lines = journalLines([&](tivrel::logger::EventSink& events) {
        events.tell(tivrel::deviceLostNotice(port));
        events.tell(tivrel::deviceBackNotice(port));
        // The 10000 shows up in the text as "Od 10 s", so this argument is rendered in seconds
        // divided by a thousand.
        events.tell(tivrel::readingsStaleNotice(port, 10000));
        events.tell(tivrel::readingsLiveNotice(port));
    });
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(startsWith(lines[0], "<4>Utracono połączenie z Tivrel-7: Urządzenie na porcie "
                                     "COM3 (/dev/ttyS2) zniknęło."))
        << lines[0];
    EXPECT_TRUE(startsWith(lines[1], "<5>Ponownie połączono z Tivrel-7: ")) << lines[1];
    EXPECT_TRUE(startsWith(lines[2], "<4>Brak odczytów z Tivrel-7: Od 10 s nie nadszedł"))
        << lines[2];
    EXPECT_TRUE(startsWith(lines[3], "<5>Odczyty z Tivrel-7 wróciły: ")) << lines[3];
}

// The publisher tells of its broker through the notifier seam: the urgency comes through it.
TEST(LoggerNotices, ThroughTheNotifierSeamEachKeepsItsPriority) {
    // Writing through a Notifier& shows that the same events object serves the notifier seam. Low
    // urgency maps to <5> and Critical to <3>. The two-string overload, which gives no urgency,
    // maps to <4>.
    const auto lines = journalLines([](tivrel::Notifier& notifier) {
        notifier.notify(Notice{QStringLiteral("a"), QStringLiteral("b"), Notice::Urgency::Low});
        notifier.notify(
            Notice{QStringLiteral("c"), QStringLiteral("d"), Notice::Urgency::Critical});
        notifier.notify(QStringLiteral("e"), QStringLiteral("f"));
    });
    // Title and body are joined by ": " after the priority prefix.
    const std::vector<std::string> expected{"<5>a: b", "<3>c: d", "<4>e: f"};
    EXPECT_EQ(lines, expected);
}

TEST(LoggerNotices, ALogThatFailsIsAnErrorAndItsRecoveryANotice) {
    const QString where = QStringLiteral("/t/2009-03-14 {081502}.csv");
    const auto lines = journalLines([&](tivrel::logger::EventSink& events) {
        // The four conditions produce five lines between them, so at least one call to after()
        // returns more than one notice.
        tivrel::LogNotices notices;
        for (const LogCondition& condition : {LogCondition{"Disk full", where, 1, 0, false},
                                              LogCondition{"Disk full", where, 10'080, 1, false},
                                              LogCondition{"", where, 0, 0, false, true},
                                              LogCondition{"File not found", where, 0, 0, true}})
            for (const Notice& notice : notices.after(condition))
                events.tell(notice);
        // A set-aside path turns the notice into a warning that the rows went elsewhere. An empty
        // path, in the next call, makes it an error that the rows were lost.
        events.tell(tivrel::rowsSetAsideNotice(3, where, "Disk full", QStringLiteral("/s/a.csv")));
        events.tell(tivrel::rowsSetAsideNotice(3, where, "Disk full", QString()));
    });
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_TRUE(startsWith(lines[0], "<3>Dziennik CSV nie jest zapisywany: ")) << lines[0];
    EXPECT_TRUE(startsWith(lines[1], "<4>Dziennik CSV traci najstarsze pomiary: ")) << lines[1];
    EXPECT_TRUE(startsWith(lines[2], "<4>Plik dziennika CSV zniknął: ")) << lines[2];
    EXPECT_TRUE(startsWith(lines[3], "<5>Dziennik CSV znów jest zapisywany: ")) << lines[3];
    EXPECT_TRUE(startsWith(lines[4], "<3>Dziennik CSV zakończony z błędem: ")) << lines[4];
    EXPECT_TRUE(startsWith(lines[5], "<4>Pomiary z dziennika CSV zapisano gdzie indziej: "))
        << lines[5];
    EXPECT_TRUE(startsWith(lines[6], "<3>Pomiary z dziennika CSV utracone: ")) << lines[6];
}

// A line break inside the body becomes a single space, so the notice stays one journal line.
TEST(LoggerNotices, ANoticeThroughTheNotifierSeamIsOneWarningLine) {
    const auto lines = journalLines([](tivrel::Notifier& notifier) {
        notifier.notify(QStringLiteral("Tytuł"), QStringLiteral("Pierwszy wiersz.\nDrugi."));
        // A Notice with no urgency given still comes out as <4>. An empty body drops the ": "
        // separator, leaving only the title.
        notifier.notify(Notice{QStringLiteral("Sam tytuł"), QString()});
    });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "<4>Tytuł: Pierwszy wiersz. Drugi.");
    EXPECT_EQ(lines[1], "<4>Sam tytuł");
}

} // namespace
