/*
 * Checks that frameReading turns a device frame's lines, a moment and a device name into a
 * StoredReading. Numbers may be written with a comma or a point, and a line that is no number or
 * state becomes an empty optional. A parameterized table covers the values, and a separate test
 * checks that the UTC seconds and offset come from the moment's own time zone.
 */
#include "store/FrameReading.h"

#include "tests/support/DeviceFrame.h"
#include "tests/support/QtPrinters.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <optional>

namespace {

using tivrel::test::DeviceFrame;

// Expected optionals for one frame. The Commas row expects 6.9 and 7.1 for the bounds it leaves
// unset in its DeviceFrame.
struct ValueCase {
    const char* name;
    DeviceFrame frame;
    std::optional<double> ph, phMin, phMax, ppm, kh, alarm;
    std::optional<bool> o2, co2;
};

// Lets gtest print only a case's name when a parameter is shown.
void PrintTo(const ValueCase& c, std::ostream* out) {
    *out << c.name;
}

class FrameReadings : public ::testing::TestWithParam<ValueCase> {};

TEST_P(FrameReadings, HoldTheLinesAsNumbersOrNothing) {
    const ValueCase& c = GetParam();
    // One fixed moment for every row, so only the frame's lines decide the values.
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(1'800'000'000);
    const tivrel::StoredReading reading =
        tivrel::frameReading(c.frame.lines(), moment, QStringLiteral("ttyUSB0"));
    EXPECT_EQ(reading.ph, c.ph);
    EXPECT_EQ(reading.phMin, c.phMin);
    EXPECT_EQ(reading.phMax, c.phMax);
    EXPECT_EQ(reading.ppm, c.ppm);
    EXPECT_EQ(reading.kh, c.kh);
    EXPECT_EQ(reading.alarm, c.alarm);
    EXPECT_EQ(reading.o2, c.o2);
    EXPECT_EQ(reading.co2, c.co2);
    EXPECT_EQ(reading.utcSeconds, 1'800'000'000);
    EXPECT_EQ(reading.device, QStringLiteral("ttyUSB0"));
    EXPECT_FALSE(reading.approximate);
}

// In NoValues, dashes, empty and blank lines, "x", the unfinished exponent "1e", an o2 of "2" and
// an empty co2 all give no value.
INSTANTIATE_TEST_SUITE_P(
    Table, FrameReadings,
    ::testing::Values(
        ValueCase{
            "Commas",
            {.ph = "7,05", .ppm = "15,5", .kh = "7", .alarmMargin = "20", .o2 = "1", .co2 = "0"},
            7.05,
            6.9,
            7.1,
            15.5,
            7,
            20,
            true,
            false},
        // The display step has turned line 0's comma into a point by the time the log runs.
        ValueCase{
            "PointFromTheDisplay",
            {.ph = "6.85", .ppm = "100", .kh = "12", .alarmMargin = "5", .o2 = "0", .co2 = "1"},
            6.85,
            6.9,
            7.1,
            100,
            12,
            5,
            false,
            true},
        ValueCase{"NoValues",
                  {.ph = "-,--",
                   .phMinimum = "",
                   .phMaximum = " ",
                   .ppm = "--.-",
                   .kh = "x",
                   .alarmMargin = "1e",
                   .o2 = "2",
                   .co2 = ""},
                  std::nullopt,
                  std::nullopt,
                  std::nullopt,
                  std::nullopt,
                  std::nullopt,
                  std::nullopt,
                  std::nullopt,
                  std::nullopt}),
    [](const auto& param) { return std::string(param.param.name); });

// Warsaw in July is UTC+2, so 12:00 there is 10:00 UTC with an offset of 7200. New York in January
// gives -18000, whatever the process's own zone is.
TEST(FrameReadingMoment, KeepsTheOffsetOfTheMomentsOwnZone) {
    const QDateTime summer(QDate(2026, 7, 1), QTime(12, 0), QTimeZone("Europe/Warsaw"));
    const QDateTime winter(QDate(2026, 1, 1), QTime(12, 0), QTimeZone("America/New_York"));
    const DeviceFrame frame;
    EXPECT_EQ(tivrel::frameReading(frame.lines(), summer, {}).offsetSeconds, 7200);
    EXPECT_EQ(tivrel::frameReading(frame.lines(), summer, {}).utcSeconds,
              QDateTime(QDate(2026, 7, 1), QTime(10, 0), QTimeZone::utc()).toSecsSinceEpoch());
    EXPECT_EQ(tivrel::frameReading(frame.lines(), winter, {}).offsetSeconds, -5 * 3600);
}

} // namespace
