// Date and time texts in the user's formats, made without depending on installed locales.
#include "core/DateText.h"

#include "core/LocaleFormats.h"

#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Month and day are 1-based, as QDate takes them. The local date-time is turned into a std::tm by
// localTm, the same conversion the code under test uses.
std::tm tmOf(int year, int month, int day, int hour, int minute, int second) {
    return tivrel::localTm(QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
}

struct FormatCase {
    const char* pattern;
    std::tm time;
    const char* text;
};

class FormatDateTime : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatDateTime, WritesThePattern) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(tivrel::formatDateTime(c.pattern, c.time), c.text) << c.pattern;
}

// kEvening has a one-digit day and a 9 PM hour, for the padding flags and 12-hour forms. kMidnight
// shows day-of-year 001 and hour 12 AM.
const std::tm kMorning = tmOf(2009, 3, 14, 8, 5, 7);
const std::tm kEvening = tmOf(2009, 3, 4, 21, 5, 7);
const std::tm kMidnight = tmOf(2010, 1, 1, 0, 0, 9);

// The cases cover '-' (no padding), '_' (space padding) and '0' (zero padding, so "%0e" gives
// "04"). They also cover the O and E modifiers giving plain digits, English names for %a, %b and
// %p, "%%" as one percent, a lone trailing '%' kept as is, and an empty pattern giving empty text.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatDateTime,
    ::testing::Values(
        FormatCase{"%d/%m/%Y", kMorning, "14/03/2009"},
        FormatCase{"%m/%d/%y", kMorning, "03/14/09"},
        FormatCase{"%d.%m.%Y", kEvening, "04.03.2009"},
        FormatCase{"%e.%m.%Y", kEvening, " 4.03.2009"},
        FormatCase{"%-d.%-m.%Y", kEvening, "4.3.2009"}, FormatCase{"%_m/%0e", kEvening, " 3/04"},
        FormatCase{"%D", kMorning, "03/14/09"}, FormatCase{"%F", kMorning, "2009-03-14"},
        FormatCase{"%C%y %j", kMidnight, "2010 001"}, FormatCase{"%H:%M:%S", kMorning, "08:05:07"},
        FormatCase{"%T", kEvening, "21:05:07"}, FormatCase{"%R", kEvening, "21:05"},
        FormatCase{"%k:%M:%S", kMorning, " 8:05:07"}, FormatCase{"%-H:%M:%S", kMorning, "8:05:07"},
        FormatCase{"%I:%M:%S %p", kEvening, "09:05:07 PM"},
        FormatCase{"%l:%M:%S %p", kEvening, " 9:05:07 PM"},
        FormatCase{"%r", kMidnight, "12:00:09 AM"}, FormatCase{"%OH:%OM:%OS", kMorning, "08:05:07"},
        FormatCase{"%Oy/%Om/%Od", kMorning, "09/03/14"}, FormatCase{"%Ey", kMorning, "09"},
        FormatCase{"%H.%M.%S", kMorning, "08.05.07"},
        FormatCase{"%a %d %b", kMorning, "Sat 14 Mar"},
        FormatCase{"100%% %d%", kMorning, "100% 14%"}, FormatCase{"", kMorning, ""}));

struct SeparatorCase {
    const char* format;
    const char* separator;
};

class TimeSeparator : public ::testing::TestWithParam<SeparatorCase> {};

// Judging by these cases, a single character between the hour and the minute is the separator, and
// it may be multi-byte ("時"). No character, a two-character gap such as "시 ", or an empty format
// falls back to ':'. %T and %r give ':'.
TEST_P(TimeSeparator, IsTheCharacterBetweenHourAndMinute) {
    EXPECT_EQ(tivrel::timeSeparator(GetParam().format), GetParam().separator) << GetParam().format;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, TimeSeparator,
    ::testing::Values(SeparatorCase{"%H:%M:%S", ":"}, SeparatorCase{"%T", ":"},
                      SeparatorCase{"%r", ":"}, SeparatorCase{"%H.%M.%S", "."},
                      SeparatorCase{"kl. %H.%M %z", "."}, SeparatorCase{"%Z %I:%M:%S %p", ":"},
                      SeparatorCase{"%l-%M-%S", "-"}, SeparatorCase{"%OH:%OM:%OS", ":"},
                      SeparatorCase{"%H時%M分%S秒", "時"}, SeparatorCase{"%H시 %M분", ":"},
                      SeparatorCase{"%H%M%S", ":"}, SeparatorCase{"", ":"}));

// Fixed patterns use hh, nn and ss tokens with two digits each. A ':' in the pattern is replaced
// by the given separator, so "hh:nn" with "h" at 21:05 gives "21h05". Midnight reads 00, not 12.
TEST(TimeText, FixedPatternsUseTwoDigitsAndTheSeparator) {
    const struct {
        const char* pattern;
        std::tm time;
        const char* separator;
        const char* text;
    } cases[] = {{"hhnnss", kMorning, ":", "080507"},     {"hhnnss", kEvening, ".", "210507"},
                 {"hh:nn:ss", kMorning, ":", "08:05:07"}, {"hh:nn:ss", kMorning, ".", "08.05.07"},
                 {"hh:nn", kEvening, "h", "21h05"},       {"hh:nn", kMidnight, ":", "00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(tivrel::timeText(c.pattern, c.time, c.separator), c.text) << c.pattern;
}

// The separator is taken from the user's long-time format, so the fixed pattern's ':' becomes '.'.
TEST(TimeText, TakesTheSeparatorOfTheUsersTimeFormat) {
    const tivrel::DateTimeFormats formats{"%d.%m.%Y", "%H.%M.%S"};
    EXPECT_EQ(tivrel::timeText("hh:nn:ss", kMorning, tivrel::timeSeparator(formats.longTime)),
              "08.05.07");
    EXPECT_EQ(tivrel::shortDateText(kMorning, formats), "14.03.2009");
    EXPECT_EQ(tivrel::longTimeText(kEvening, formats), "21.05.07");
}

// 8 March 2009 is a Sunday, so day − 7 runs 1 to 7. The QDate and std::tm overloads must agree on
// every day.
TEST(WeekdayNumber, RunsFromSundayOneToSaturdaySeven) {
    for (int day = 8; day <= 14; ++day) { // Sunday 8 March 2009 up to Saturday 14 March
        const QDate date(2009, 3, day);
        EXPECT_EQ(tivrel::weekdayNumber(date), day - 7) << day;
        EXPECT_EQ(tivrel::weekdayNumber(tmOf(2009, 3, day, 12, 0, 0)), day - 7) << day;
    }
}

// A real locale whose formats ask for the alternative (Persian) digits: the program's texts
// keep plain digits, while the C library's strftime would not. The locale is compiled into a
// temporary folder, so nothing needs to be installed.
TEST(UserFormats, ComeFromLcTimeAndNeverChangeTheDigits) {
    // The locale is built with localedef into the temporary folder. The test is skipped when that
    // command fails, for example when the tool or the locale source is not available.
    QTemporaryDir locales;
    const std::string folder = locales.path().toStdString();
    const std::string build =
        "localedef -i fa_IR -f UTF-8 '" + folder + "/fa_IR.UTF-8' 2>/dev/null";
    if (std::system(build.c_str()) != 0)
        GTEST_SKIP() << "localedef cannot build fa_IR here";
    // The LC_TIME locale and LC_ALL are saved first, so the process is put back as it was even
    // though the locale is switched in the middle of the test. LOCPATH makes the C library look
    // for locales in the temporary folder.
    const std::string oldLocale = std::setlocale(LC_TIME, nullptr);
    const char* oldAll = std::getenv("LC_ALL");
    const std::string savedAll = oldAll ? oldAll : "";
    ::setenv("LOCPATH", folder.c_str(), 1);
    ::setenv("LC_ALL", "fa_IR.UTF-8", 1);

    const tivrel::DateTimeFormats formats = tivrel::userDateTimeFormats();
    char libraryText[64];
    // strftime runs before LC_TIME is restored, so the library formats under the Persian locale.
    // This is what lets the later check show the difference in digits.
    std::strftime(libraryText, sizeof libraryText, formats.longTime.c_str(), &kMorning);

    std::setlocale(LC_TIME, oldLocale.c_str());
    ::unsetenv("LOCPATH");
    // LC_ALL is set back only if it existed before; otherwise it is removed, rather than left as
    // an empty value.
    oldAll ? ::setenv("LC_ALL", savedAll.c_str(), 1) : ::unsetenv("LC_ALL");

    EXPECT_EQ(formats.shortDate, "%Oy/%Om/%Od");
    EXPECT_EQ(formats.longTime, "%OH:%OM:%OS");
    EXPECT_NE(std::string(libraryText), "08:05:07") << "the library writes Persian digits";
    // The same O-modified formats give plain digits through formatDateTime, unlike the library
    // text above.
    EXPECT_EQ(tivrel::formatDateTime(formats.longTime, kMorning), "08:05:07");
    EXPECT_EQ(tivrel::formatDateTime(formats.shortDate, kMorning), "09/03/14");
}

} // namespace
