// The logger's command line, its journal lines and its service-manager seam, as plain logic.
#include "logger/LoggerOptions.h"

#include "logger/EventLines.h"
#include "logger/JournalStream.h"

#include <gtest/gtest.h>

namespace {

using tivrel::logger::parseLoggerOptions;

// --port takes its value either as the next argument or after "=". Options may come in any order,
// as --folder before --port shows.
TEST(LoggerOptions, TakesAPathOrACOMName) {
    EXPECT_EQ(parseLoggerOptions({"--port", "/dev/ttyUSB0"}).options.port, "/dev/ttyUSB0");
    EXPECT_EQ(parseLoggerOptions({"--port=COM3"}).options.port, "COM3");
    EXPECT_EQ(parseLoggerOptions({"--port", "COM255"}).options.port, "COM255");
    const auto both = parseLoggerOptions({"--folder", "/var/lib/tivrel7/x", "--port", "COM1"});
    // An empty error string is how a successful parse is told apart from a refusal.
    EXPECT_EQ(both.error, "");
    EXPECT_EQ(both.options.folder, "/var/lib/tivrel7/x");
}

// One refused command line, paired with the exact message the parser must return for it.
struct Refused {
    std::vector<std::string> args;
    std::string error;
};

class LoggerOptionsRefused : public ::testing::TestWithParam<Refused> {};

// Each row is parsed on its own, and the whole message is compared, so any change in wording fails
// the row.
TEST_P(LoggerOptionsRefused, WithAClearMessage) {
    EXPECT_EQ(parseLoggerOptions(GetParam().args).error, GetParam().error);
}

// COM numbers are accepted only from 1 to 255, so COM0 and COM256 are both refused. A bare
// "ttyUSB0" is neither a path nor a COM name. An empty value after "=" gets the bad-name message
// rather than the missing-value one. An unknown option is quoted with its "=value", as
// "--help=yes" shows, even though plain --help is accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, LoggerOptionsRefused,
    ::testing::Values(
        Refused{{}, "brak opcji --port: podaj port urządzenia (np. --port /dev/ttyUSB0)"},
        Refused{{"--folder", "/tmp"},
                "brak opcji --port: podaj port urządzenia (np. --port /dev/ttyUSB0)"},
        Refused{{"--port"}, "opcja --port wymaga wartości"},
        Refused{{"--port", "COM0"},
                "zła nazwa portu „COM0”: podaj ścieżkę urządzenia (np. "
                "/dev/ttyUSB0) albo COM1 do COM255"},
        Refused{{"--port", "COM256"},
                "zła nazwa portu „COM256”: podaj ścieżkę urządzenia (np. "
                "/dev/ttyUSB0) albo COM1 do COM255"},
        Refused{{"--port", "ttyUSB0"},
                "zła nazwa portu „ttyUSB0”: podaj ścieżkę urządzenia "
                "(np. /dev/ttyUSB0) albo COM1 do COM255"},
        Refused{{"--port="},
                "zła nazwa portu „”: podaj ścieżkę urządzenia (np. /dev/ttyUSB0) "
                "albo COM1 do COM255"},
        Refused{{"--port", "COM1", "--port", "COM2"}, "opcję --port podano więcej niż raz"},
        Refused{{"--port", "COM1", "--folder="}, "opcja --folder wymaga nazwy folderu"},
        Refused{{"--port", "COM1", "--speed", "9600"}, "nieznana opcja „--speed”"},
        Refused{{"--port", "COM1", "extra"}, "nieznany argument „extra”"},
        Refused{{"--help=yes"}, "nieznana opcja „--help=yes”"}));

// The MQTT options are kept as name/value pairs, without their dashes and in command-line order,
// whatever lies between them. Their values are not judged here.
TEST(LoggerOptions, CollectsTheMqttOptionsInOrderForTheirCheck) {
    const auto parsed = parseLoggerOptions({"--mqtt-host", "broker.lan", "--port", "COM1",
                                            "--mqtt-port=1884", "--mqtt-topic", "tanks/reef"});
    EXPECT_EQ(parsed.error, "");
    const tivrel::MqttEntries expected{
        {"mqtt-host", "broker.lan"}, {"mqtt-port", "1884"}, {"mqtt-topic", "tanks/reef"}};
    EXPECT_EQ(parsed.options.mqtt, expected);
    // With no MQTT option given, the list is empty rather than filled with defaults.
    EXPECT_TRUE(parseLoggerOptions({"--port", "COM1"}).options.mqtt.empty());
    EXPECT_EQ(parseLoggerOptions({"--port", "COM1", "--mqtt-user"}).error,
              "opcja --mqtt-user wymaga wartości");
    // A misspelt MQTT option is refused as unknown, not collected.
    EXPECT_EQ(parseLoggerOptions({"--port", "COM1", "--mqtt-hots", "h"}).error,
              "nieznana opcja „--mqtt-hots”");
}

// --help and --version only set a flag, and they succeed without the --port that every other
// command line needs.
TEST(LoggerOptions, HelpAndVersionNeedNoPort) {
    EXPECT_TRUE(parseLoggerOptions({"--help"}).options.showHelp);
    EXPECT_EQ(parseLoggerOptions({"--help"}).error, "");
    EXPECT_TRUE(parseLoggerOptions({"--version"}).options.showVersion);
    EXPECT_EQ(parseLoggerOptions({"--version"}).error, "");
}

// The text must be "device:inode" with both numbers matching exactly. Null, empty, a missing inode
// or trailing characters all fail. "8:" against inode 0 fails, so an empty number is never read as
// zero.
TEST(JournalStream, MatchesOnlyTheDescriptorsOwnDeviceAndInode) {
    using tivrel::logger::journalStreamMatches;
    EXPECT_TRUE(journalStreamMatches("8:12345", 8, 12345));
    EXPECT_FALSE(journalStreamMatches(nullptr, 8, 12345));
    EXPECT_FALSE(journalStreamMatches("8:12346", 8, 12345));
    EXPECT_FALSE(journalStreamMatches("9:12345", 8, 12345));
    EXPECT_FALSE(journalStreamMatches("8:", 8, 0));
    EXPECT_FALSE(journalStreamMatches("8:12345x", 8, 12345));
    EXPECT_FALSE(journalStreamMatches("", 0, 0));
}

// With the journal flag set, the line starts with a syslog priority (Error 3, Warning 4, Notice 5,
// Info 6) and the time argument is ignored, even when it is "x". Without the flag, the time comes
// first, followed by a space.
TEST(EventLines, CarryThePriorityForTheJournalAndTheTimeElsewhere) {
    using tivrel::logger::eventLine;
    using tivrel::logger::Priority;
    const QString text = QString::fromUtf8("Urządzenie zniknęło.");
    EXPECT_EQ(eventLine(Priority::Error, text, true, "x"), "<3>Urządzenie zniknęło.\n");
    EXPECT_EQ(eventLine(Priority::Warning, text, true, ""), "<4>Urządzenie zniknęło.\n");
    EXPECT_EQ(eventLine(Priority::Notice, text, true, ""), "<5>Urządzenie zniknęło.\n");
    EXPECT_EQ(eventLine(Priority::Info, text, false, "2024-03-14 08:15:02"),
              "2024-03-14 08:15:02 Urządzenie zniknęło.\n");
    // Each "\n" becomes one space and "\r\n" becomes two, so "a\nb\r\nc" gives "a b  c". Every
    // line ends in exactly one newline.
    EXPECT_EQ(eventLine(Priority::Info, QStringLiteral("a\nb\r\nc"), true, ""), "<6>a b  c\n");
}

} // namespace
