// The real tivrel7-logger's command line: status 2 and a clear message for anything it cannot
// take, status 0 for --help and --version, and no display needed for any of it.
#include "tests/logger/LoggerProcess.h"

#include <gtest/gtest.h>

namespace {

using tivrel::test::runLogger;

// One rejected command line: the arguments passed to the logger, and the reason it must print
// after the 'tivrel7-logger: ' prefix.
struct BadCall {
    std::vector<std::string> args;
    std::string message;
};

class LoggerCommandLine : public ::testing::TestWithParam<BadCall> {};

// The whole output is compared, so the reason line must be followed by exactly the hint line
// pointing to --help and nothing else.
TEST_P(LoggerCommandLine, EndsWithStatusTwoAndSaysWhy) {
    const auto ran = runLogger(GetParam().args);
    EXPECT_EQ(ran.status, 2) << ran.output;
    EXPECT_EQ(ran.output,
              "tivrel7-logger: " + GetParam().message + "\nSpróbuj: tivrel7-logger --help\n");
}

// COM0 is rejected because accepted COM names run from COM1 to COM255, and '--baud' counts as
// unknown even with a valid port before it.
INSTANTIATE_TEST_SUITE_P(
    Table, LoggerCommandLine,
    ::testing::Values(
        BadCall{{}, "brak opcji --port: podaj port urządzenia (np. --port /dev/ttyUSB0)"},
        BadCall{{"--port"}, "opcja --port wymaga wartości"},
        BadCall{{"--port", "COM0"},
                "zła nazwa portu „COM0”: podaj ścieżkę urządzenia (np. "
                "/dev/ttyUSB0) albo COM1 do COM255"},
        BadCall{{"--port", "COM1", "--baud", "9600"}, "nieznana opcja „--baud”"},
        BadCall{{"--port", "COM1", "stray"}, "nieznany argument „stray”"},
        BadCall{{"--port", "COM1", "--folder", "/no/such/folder"},
                "nie można wejść do folderu „/no/such/folder”: No such file or directory"}));

TEST(LoggerCommandLine, HelpShowsTheUsageWithStatusZero) {
    const auto ran = runLogger({"--help"});
    EXPECT_EQ(ran.status, 0);
    // Only the start of the first line is checked, so the rest of the usage text is not pinned
    // down.
    EXPECT_TRUE(ran.output.starts_with("Użycie: tivrel7-logger --port ŚCIEŻKA|COMn")) << ran.output;
}

TEST(LoggerCommandLine, VersionIsTheProjectsWithStatusZero) {
    const auto ran = runLogger({"--version"});
    EXPECT_EQ(ran.status, 0);
    // The version comes from the build-defined macro TIVREL_PROJECT_VERSION, which is joined to
    // the literals at compile time.
    EXPECT_EQ(ran.output, "tivrel7-logger " TIVREL_PROJECT_VERSION "\n");
}

} // namespace
