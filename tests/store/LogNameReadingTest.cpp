// What the import reads from a log's name and rows on their own: the date in every short date
// format the log writes, the name's parts, and each kind of row.
#include "core/DateText.h"
#include "core/log/LogNames.h"
#include "store/LogDate.h"
#include "store/LogFileName.h"
#include "store/LogRowReading.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using tivrel::DateOrder;

// Builds the broken-down time that formatDateTime takes. tm_year counts from 1900 and tm_mon from
// 0. QDate's dayOfWeek runs from 1 (Monday) to 7 (Sunday), so % 7 turns Sunday into the 0 that
// tm_wday uses, and the weekday names written by %A and %a depend on it.
std::tm tmOf(const QDate& date) {
    std::tm time{};
    time.tm_year = date.year() - 1900;
    time.tm_mon = date.month() - 1;
    time.tm_mday = date.day();
    time.tm_wday = date.dayOfWeek() % 7;
    time.tm_hour = 12;
    return time;
}

// Every date the log can write under these formats reads back as that date: the names' dates
// are made by the log's own date text, made file-name safe as the log makes them.
TEST(LogDate, EveryFormatReadsBackWhatTheLogWrote) {
    // The formats cover separators, padded and unpadded fields (%-d, %e), month and weekday names,
    // the %D and %F shorthands, %C, non-Latin text and %Ey. Each must read back after fileNameSafe
    // has changed the written text.
    const char* formats[] = {"%d.%m.%Y",    "%m/%d/%y",   "%d/%m/%y",     "%Y-%m-%d",
                             "%-d/%-m/%y",  "%e.%m.%Y",   "%d. %m. %y",   "%d.%m.%Y.",
                             "%D",          "%F",         "%d %b, %Y",    "%A %d %b %Y",
                             "%a %e.%b %Y", "%C%y.%m.%d", "%Y年%m月%d日", "%d//%m-%Ey"};
    // The dates cover a single-digit day and month, a leap day, 2068 and 1999 on either side of
    // the two-digit year split, a last day of the year, and 29 March 2026, a Sunday, which
    // exercises tm_wday 0.
    const QDate dates[] = {QDate(2026, 12, 11), QDate(2026, 1, 2),   QDate(2000, 2, 29),
                           QDate(2068, 12, 31), QDate(1999, 10, 10), QDate(2026, 3, 29)};
    for (const char* format : formats) {
        for (const QDate& date : dates) {
            const std::string text =
                tivrel::fileNameSafe(tivrel::formatDateTime(format, tmOf(date)));
            // The text must read back as exactly the date that was written. The order is AsFormat
            // because the format is the one that wrote the text.
            EXPECT_EQ(tivrel::readLogDate(text, format, DateOrder::AsFormat), date)
                << format << " wrote \"" << text << "\"";
        }
    }
}

// Holds the format the name was written under, the name's date text, the chosen order, and the
// expected day, or none when the text must not read.
struct DateCase {
    const char* format;
    const char* text;
    DateOrder order;
    std::optional<QDate> date;
};

// Lets gtest name a failing case by its format and text.
void PrintTo(const DateCase& c, std::ostream* out) {
    *out << c.format << " \"" << c.text << "\""
         << (c.order == DateOrder::AsFormat ? "" : " swapped");
}

class LogDateCases : public ::testing::TestWithParam<DateCase> {};

TEST_P(LogDateCases, ReadsTheDayTheOrderMeans) {
    const DateCase& c = GetParam();
    EXPECT_EQ(tivrel::readLogDate(c.text, c.format, c.order), c.date);
}

// The "12-11-26" cases show that the swap applies to the format: the same text under a day-first
// format with a swap reads month first, and %D and %F swap like their spelled-out forms.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogDateCases,
    ::testing::Values(
        // "12-11-26": 11 December where the month comes first, 12 November where the day does.
        DateCase{"%m/%d/%y", "12-11-26", DateOrder::AsFormat, QDate(2026, 12, 11)},
        DateCase{"%m/%d/%y", "12-11-26", DateOrder::DayMonthSwap, QDate(2026, 11, 12)},
        DateCase{"%d/%m/%y", "12-11-26", DateOrder::AsFormat, QDate(2026, 11, 12)},
        DateCase{"%d/%m/%y", "12-11-26", DateOrder::DayMonthSwap, QDate(2026, 12, 11)},
        DateCase{"%D", "12-11-26", DateOrder::DayMonthSwap, QDate(2026, 11, 12)},
        DateCase{"%d.%m.%Y", "11.12.2026", DateOrder::DayMonthSwap, QDate(2026, 11, 12)},
        DateCase{"%F", "2026-12-11", DateOrder::DayMonthSwap, QDate(2026, 11, 12)},
        // No 13th month: the date does not read in that order.
        DateCase{"%m/%d/%y", "12-13-26", DateOrder::DayMonthSwap, std::nullopt},
        DateCase{"%d.%m.%Y", "13.12.2026", DateOrder::DayMonthSwap, std::nullopt},
        // A month name leaves nothing to swap.
        DateCase{"%d %b, %Y", "05 Mar, 2026", DateOrder::DayMonthSwap, QDate(2026, 3, 5)},
        // Two-digit years as strptime reads them.
        DateCase{"%d/%m/%y", "01-01-69", DateOrder::AsFormat, QDate(1969, 1, 1)},
        DateCase{"%d/%m/%y", "31-12-68", DateOrder::AsFormat, QDate(2068, 12, 31)},
        DateCase{"%d/%m/%y", "31-12-00", DateOrder::AsFormat, QDate(2000, 12, 31)},
        // Texts that name no day, or not in this form.
        DateCase{"%d.%m.%Y", "31.02.2026", DateOrder::AsFormat, std::nullopt},
        DateCase{"%d.%m.%Y", "11.12.2026x", DateOrder::AsFormat, std::nullopt},
        DateCase{"%d.%m.%Y", "11.12", DateOrder::AsFormat, std::nullopt},
        DateCase{"%d.%m.%Y", "11-12-2026", DateOrder::AsFormat, std::nullopt},
        DateCase{"%d.%m.%Y", "", DateOrder::AsFormat, std::nullopt},
        DateCase{"%d.%m.%Y %H", "11.12.2026 10", DateOrder::AsFormat, std::nullopt}));

// dateOrderText names each field in Polish, with "nazwa miesiąca" for %b, and keeps the
// separators. After a swap it shows the format actually read, so %D swapped appears as "%d/%m/%y".
TEST(LogDate, TheOrderInWordsShowsTheFormatItReads) {
    struct Case {
        const char* format;
        DateOrder order;
        const char* words;
    };
    for (const Case& c : {
             Case{"%d.%m.%Y", DateOrder::AsFormat, "dzień.miesiąc.rok (%d.%m.%Y)"},
             Case{"%d.%m.%Y", DateOrder::DayMonthSwap, "miesiąc.dzień.rok (%m.%d.%Y)"},
             Case{"%m/%d/%y", DateOrder::AsFormat, "miesiąc/dzień/rok (%m/%d/%y)"},
             Case{"%m/%d/%y", DateOrder::DayMonthSwap, "dzień/miesiąc/rok (%d/%m/%y)"},
             Case{"%D", DateOrder::DayMonthSwap, "dzień/miesiąc/rok (%d/%m/%y)"},
             Case{"%d %b, %Y", DateOrder::AsFormat, "dzień nazwa miesiąca, rok (%d %b, %Y)"},
         })
        EXPECT_EQ(tivrel::dateOrderText(c.format, c.order), QString::fromUtf8(c.words)) << c.format;
}

// Holds the name to split and its expected parts, or none when it is not a log name.
struct NameCase {
    const char* name;
    std::optional<tivrel::LogFileName> parts;
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << '"' << c.name << '"';
}

class LogFileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(LogFileNames, SplitIntoTheirParts) {
    const NameCase& c = GetParam();
    // The parts are the start date text, the start time, the optional end date text, the end time
    // and the start-only name.
    const std::optional<tivrel::LogFileName> parts = tivrel::splitLogFileName(c.name);
    ASSERT_EQ(parts.has_value(), c.parts.has_value());
    if (!parts)
        return;
    EXPECT_EQ(parts->startDate, c.parts->startDate);
    EXPECT_EQ(parts->startTime, c.parts->startTime);
    EXPECT_EQ(parts->endDate, c.parts->endDate);
    EXPECT_EQ(parts->endTime, c.parts->endTime);
    EXPECT_EQ(parts->startName, c.parts->startName);
}

// The aggregate order is start date, start time, end date, end time, start name. A log still open
// has no end date and a null QTime.
tivrel::LogFileName startName(const char* date, QTime time, const char* name) {
    return {date, time, std::nullopt, QTime(), name};
}
// The start name drops the end part and its four spaces, so a finished log maps back to the name
// it had while it was being written: "11.12.2026 {235930}    12.12.2026 {000105}.csv" gives
// "11.12.2026 {235930}.csv".
tivrel::LogFileName endName(const char* date, QTime time, const char* endDate, QTime endTime,
                            const char* name) {
    return {date, time, std::string(endDate), endTime, name};
}

// The date is kept as text, not parsed, so a date with a weekday and month name splits the same
// way. Names are rejected for a four-digit time, another extension, an empty or missing date, hour
// 24, a non-digit, an end part without a date, or one space before the end part instead of four.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogFileNames,
    ::testing::Values(
        NameCase{"11.12.2026 {081502}.csv",
                 startName("11.12.2026", QTime(8, 15, 2), "11.12.2026 {081502}.csv")},
        NameCase{"11.12.2026 {235930}    12.12.2026 {000105}.csv",
                 endName("11.12.2026", QTime(23, 59, 30), "12.12.2026", QTime(0, 1, 5),
                         "11.12.2026 {235930}.csv")},
        NameCase{"12-11-26 {081502}    12-11-26 {091000}.csv",
                 endName("12-11-26", QTime(8, 15, 2), "12-11-26", QTime(9, 10, 0),
                         "12-11-26 {081502}.csv")},
        NameCase{"Thursday 05 Mar 2026 {081502}.csv",
                 startName("Thursday 05 Mar 2026", QTime(8, 15, 2),
                           "Thursday 05 Mar 2026 {081502}.csv")},
        NameCase{"notes.csv", std::nullopt}, NameCase{"11.12.2026 {0815}.csv", std::nullopt},
        NameCase{"11.12.2026 {081502}.txt", std::nullopt}, NameCase{" {081502}.csv", std::nullopt},
        NameCase{"{081502}.csv", std::nullopt}, NameCase{"11.12.2026 {246000}.csv", std::nullopt},
        NameCase{"11.12.2026 {08150x}.csv", std::nullopt},
        NameCase{"11.12.2026 {081502}    {091000}.csv", std::nullopt},
        NameCase{"11.12.2026 {081502} {091000}.csv", std::nullopt}));

// Holds the row text, the expected second of the day, and the values expected when the row reads.
struct RowCase {
    const char* row;
    std::optional<int> secondOfDay; // none: the row does not read
    // Left empty for rows that must not read, whose values are never compared.
    tivrel::StoredReading values = {};
};

void PrintTo(const RowCase& c, std::ostream* out) {
    *out << '"' << c.row << '"';
}

class LogRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(LogRows, ReadAsTheLogWroteThem) {
    const RowCase& c = GetParam();
    const std::optional<tivrel::LogRowReading> row = tivrel::readLogRow(c.row);
    ASSERT_EQ(row.has_value(), c.secondOfDay.has_value());
    if (!row)
        return;
    EXPECT_EQ(row->secondOfDay, *c.secondOfDay);
    const tivrel::StoredReading& got = row->reading;
    EXPECT_EQ(got.ph, c.values.ph);
    EXPECT_EQ(got.phMin, c.values.phMin);
    EXPECT_EQ(got.phMax, c.values.phMax);
    EXPECT_EQ(got.ppm, c.values.ppm);
    EXPECT_EQ(got.kh, c.values.kh);
    EXPECT_EQ(got.alarm, c.values.alarm);
    EXPECT_EQ(got.o2, c.values.o2);
    EXPECT_EQ(got.co2, c.values.co2);
    // A row alone carries no device and no gap to an earlier row, so device stays empty and
    // approximate stays false.
    EXPECT_TRUE(got.device.isEmpty());
    EXPECT_FALSE(got.approximate);
}

// Builds the values the rows share: min 6,9, max 7,1, kh 8 and alarm 20 are fixed, while pH, ppm,
// O2 and CO2 vary between cases.
tivrel::StoredReading values(std::optional<double> ph, std::optional<double> ppm,
                             std::optional<bool> o2, std::optional<bool> co2) {
    tivrel::StoredReading reading;
    reading.ph = ph;
    reading.phMin = 6.9;
    reading.phMax = 7.1;
    reading.ppm = ppm;
    reading.kh = 8;
    reading.alarm = 20;
    reading.o2 = o2;
    reading.co2 = co2;
    return reading;
}

// A row has nine ';' fields: time, pH, min, max, ppm, kh, alarm, O2 and CO2. Numbers may use a
// comma or a dot. The time is two-digit hours, minutes and optional seconds with any separator
// between them, turned into seconds since midnight: "08:15:02" gives 8·3600 + 15·60 + 2 = 29702.
// O2 and CO2 read only as lowercase "on" or "off". Rows are rejected for eight or ten fields, hour
// 24, minute 60, a single-digit hour or second, four time parts, no separator or a non-digit in
// the time, and for the header row.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogRows,
    ::testing::Values(RowCase{"08:15:02;7,05;6,90;7,10;12,5;8;20;on;off", 8 * 3600 + 15 * 60 + 2,
                              values(7.05, 12.5, true, false)},
                      RowCase{"08:16;7.05;6.90;7.10;12.5;8;20;off;on", 8 * 3600 + 16 * 60,
                              values(7.05, 12.5, false, true)},
                      // A locale's own time separator ("%H.%M.%S", or a letter of its own).
                      RowCase{"23.59;7,05;6,90;7,10;12,5;8;20;on;off", 23 * 3600 + 59 * 60,
                              values(7.05, 12.5, true, false)},
                      RowCase{"00시01;7,05;6,90;7,10;12,5;8;20;on;off", 60,
                              values(7.05, 12.5, true, false)},
                      // Fields that are no numbers or states: nothing, not zero.
                      RowCase{"08:17;x;6,90;7,10;;8;20;;2", 8 * 3600 + 17 * 60,
                              values(std::nullopt, std::nullopt, std::nullopt, std::nullopt)},
                      RowCase{"08:17;7,05;6,90;7,10;12,5;8;20;ON;1", 8 * 3600 + 17 * 60,
                              values(7.05, 12.5, std::nullopt, std::nullopt)},
                      // Rows that do not read at all.
                      RowCase{"", std::nullopt},
                      RowCase{"08:16;7,05;6,90;7,10;12,5;8;20;on", std::nullopt},
                      RowCase{"08:16;7,05;6,90;7,10;12,5;8;20;on;off;", std::nullopt},
                      RowCase{"24:00;7,05;6,90;7,10;12,5;8;20;on;off", std::nullopt},
                      RowCase{"08:60;7,05;6,90;7,10;12,5;8;20;on;off", std::nullopt},
                      RowCase{"8:16;7,05;6,90;7,10;12,5;8;20;on;off", std::nullopt},
                      RowCase{"08:16:5;7,05;6,90;7,10;12,5;8;20;on;off", std::nullopt},
                      RowCase{"08:16:05:01;7,05;6,90;7,10;12,5;8;20;on;off", std::nullopt},
                      RowCase{"0816;7,05;6,90;7,10;12,5;8;20;on;off", std::nullopt},
                      RowCase{"08:1x;7,05;6,90;7,10;12,5;8;20;on;off", std::nullopt},
                      RowCase{"Time;PH;PHmin;PHmax;PPM;KH;Alarm;OUT O2;OUT CO2", std::nullopt}));

} // namespace
