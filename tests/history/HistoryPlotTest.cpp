// What the chart draws from rows and from columns: where the line breaks, where a lone row
// becomes a dot, the alarm limits as the device computes them, and when the database sums up.
#include "history/HistoryPlot.h"

#include "history/HistoryRanges.h"
#include "tests/history/TestStore.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <tuple>

namespace tivrel::test {
namespace {

constexpr qint64 kStart = 1'781'000'000;

StoredReading row(qint64 utc, double ph) {
    StoredReading reading;
    reading.utcSeconds = utc;
    reading.device = QStringLiteral("ttyUSB0");
    reading.ph = ph;
    return reading;
}

struct GapCase {
    const char* name;
    std::vector<qint64> times; // seconds after kStart
    std::vector<std::size_t> pieces;
    std::size_t dots;
};

void PrintTo(const GapCase& value, std::ostream* out) {
    *out << value.name;
}

class PlotGaps : public ::testing::TestWithParam<GapCase> {};

TEST_P(PlotGaps, RowsFurtherApartThanThreeMinutesBreakTheLine) {
    std::vector<StoredReading> rows;
    for (const qint64 time : GetParam().times)
        rows.push_back(row(kStart + time, 7.0 + time / 1e5));
    const HistoryPlot plot = plotReadings(rows);
    ASSERT_EQ(plot.devices.size(), 1u);
    std::vector<std::size_t> pieces;
    for (const PlotLine& piece : plot.devices[0].ph)
        pieces.push_back(piece.size());
    EXPECT_EQ(pieces, GetParam().pieces);
    EXPECT_EQ(plot.devices[0].phDots.size(), GetParam().dots);
    EXPECT_FALSE(plot.summed);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, PlotGaps, ::testing::Values(
    GapCase{"MinuteRows", {0, 60, 120, 180}, {4}, 0},
    GapCase{"ThreeMinutesApartStillJoin", {0, 60, 240, 300}, {4}, 0},
    GapCase{"MoreThanThreeMinutesBreak", {0, 60, 241, 301}, {2, 2}, 0},
    GapCase{"ALoneRowIsADot", {0, 60, 600, 1200, 1260}, {2, 2}, 1},
    GapCase{"OneRow", {0}, {}, 1}),
    [](const auto& param) { return std::string(param.param.name); });
// clang-format on

TEST(PlotLimits, TheAlarmLimitsWidenTheRangeByTheMarginInHundredths) {
    StoredReading reading = row(kStart, 7.0);
    reading.phMin = 6.8;
    reading.phMax = 7.2;
    reading.alarm = 15;
    StoredReading next = reading;
    next.utcSeconds += 60;
    const HistoryPlot plot = plotReadings({reading, next});
    const DevicePlot& device = plot.devices.at(0);
    ASSERT_FALSE(device.alarmLow.empty());
    EXPECT_DOUBLE_EQ(device.rangeLow.front().y(), 6.8);
    EXPECT_DOUBLE_EQ(device.rangeHigh.front().y(), 7.2);
    EXPECT_DOUBLE_EQ(device.alarmLow.front().y(), 6.65);
    EXPECT_DOUBLE_EQ(device.alarmHigh.front().y(), 7.35);
    const auto bounds = phBounds(plot);
    ASSERT_TRUE(bounds);
    EXPECT_DOUBLE_EQ(bounds->first, 6.65);
    EXPECT_DOUBLE_EQ(bounds->second, 7.35);
}

TEST(PlotDevices, EachDeviceHasItsLineAndImportedRowsTheirs) {
    StoredReading imported = row(kStart + 30, 7.1);
    imported.device.clear();
    const HistoryPlot plot =
        plotReadings({row(kStart, 7.0), imported, row(kStart + 60, 7.0), imported});
    ASSERT_EQ(plot.devices.size(), 2u);
    EXPECT_EQ(deviceCaption(plot.devices[0].device), QStringLiteral("ttyUSB0"));
    EXPECT_EQ(deviceCaption(plot.devices[1].device), QString::fromUtf8("z importu"));
}

// At most kRowsPerColumn rows a pixel column are drawn one by one; more are summed up.
TEST(PlotChoice, TheDatabaseSumsUpWhenRowsOutnumberTheColumns) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("store.sqlite"));
    TestStore store(path);
    std::vector<StoredReading> rows;
    for (int i = 0; i < 400; ++i)
        rows.push_back(row(kStart + i * 60, 7.0 + (i % 10) / 100.0));
    store.add(rows);
    auto history = ReadingsHistory::open(path, nullptr);
    ASSERT_TRUE(history);
    const TimeSpan span{kStart, kStart + 400 * 60};
    EXPECT_FALSE(loadPlot(*history, span, 200).summed);
    const HistoryPlot summed = loadPlot(*history, span, 199);
    EXPECT_TRUE(summed.summed);
    EXPECT_EQ(summed.rows, 400);
    // Every column's lowest and highest pH, so the line covers the spread of its rows.
    const auto bounds = phBounds(summed);
    EXPECT_DOUBLE_EQ(bounds->first, 7.0);
    EXPECT_DOUBLE_EQ(bounds->second, 7.09);
    EXPECT_LE(summed.devices.at(0).ph.at(0).size(), 2u * 199);
}

// Columns kept across the wheel's moves are those the store gives for the same span at once.
TEST(PlotCache, ColumnsKeptAcrossPansAreThoseAskedAfresh) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("store.sqlite"));
    TestStore store(path);
    std::vector<StoredReading> rows;
    for (int i = 0; i < 6000; ++i) {
        if (i % 700 > 650)
            continue; // gaps now and then
        StoredReading reading = row(kStart + i * 60, 6.9 + (i % 17) / 100.0);
        reading.device = i % 3 == 0 ? QString() : QStringLiteral("ttyUSB0");
        reading.co2 = i % 5 == 0;
        reading.phMin = 6.8 + (i / 1000) / 10.0;
        rows.push_back(reading);
    }
    store.add(rows);
    auto history = ReadingsHistory::open(path, nullptr);
    ASSERT_TRUE(history);
    ColumnCache cache;
    TimeSpan span{kStart + 1000 * 60 + 17, kStart + 3000 * 60 + 17};
    for (const double pan : {0.0, 0.1, 0.1, -0.3, 0.25, 2.0, -0.05}) {
        SCOPED_TRACE(testing::Message() << "pan " << pan);
        const auto shift =
            static_cast<qint64>(pan * static_cast<double>(span.toUtc - span.fromUtc));
        span = {span.fromUtc + shift, span.toUtc + shift};
        const GridColumns kept = cache.columns(*history, span, 97);
        EXPECT_LE(kept.span.fromUtc, span.fromUtc);
        EXPECT_GE(kept.span.toUtc, span.toUtc);
        const std::vector<ColumnSummary> fresh = history->columns(kept.span, kept.count);
        ASSERT_EQ(kept.columns.size(), fresh.size());
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(kept.columns[i].device, fresh[i].device);
            EXPECT_EQ(kept.columns[i].column, fresh[i].column);
            EXPECT_EQ(kept.columns[i].rows, fresh[i].rows);
            EXPECT_EQ(kept.columns[i].phLow, fresh[i].phLow);
            EXPECT_EQ(kept.columns[i].phHigh, fresh[i].phHigh);
            EXPECT_EQ(kept.columns[i].co2Share, fresh[i].co2Share);
            EXPECT_EQ(kept.columns[i].phMin, fresh[i].phMin);
        }
        // Whole local days, as the store gives them for those days at once.
        const QDate first = QDateTime::fromSecsSinceEpoch(span.fromUtc).date();
        const QDate last = QDateTime::fromSecsSinceEpoch(span.toUtc - 1).date();
        std::vector<DayShare> expected;
        for (const DayShare& day :
             history->co2Days({QDateTime(first.addDays(-1), QTime(0, 0)).toSecsSinceEpoch(),
                               QDateTime(last.addDays(2), QTime(0, 0)).toSecsSinceEpoch()}))
            if (day.day >= first && day.day <= last)
                expected.push_back(day);
        std::sort(expected.begin(), expected.end(), [](const DayShare& a, const DayShare& b) {
            return std::tie(a.day, a.device) < std::tie(b.day, b.device);
        });
        const std::vector<DayShare> days = cache.co2Days(*history, span);
        ASSERT_EQ(days.size(), expected.size());
        for (std::size_t i = 0; i < days.size(); ++i) {
            EXPECT_EQ(days[i].day, expected[i].day);
            EXPECT_EQ(days[i].device, expected[i].device);
            EXPECT_EQ(days[i].rows, expected[i].rows);
            EXPECT_DOUBLE_EQ(days[i].co2Percent, expected[i].co2Percent);
        }
    }
}

// Rows kept across the wheel's moves are those the store gives for the span at once: turns both
// ways, a run of turns past the rows kept ahead, a jump far away, a narrower span; and after the
// store has had rows added, once the cache is told to forget.
TEST(PlotCache, RowsKeptAcrossPansAreThoseAskedAfresh) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("store.sqlite"));
    TestStore store(path);
    std::vector<StoredReading> rows;
    for (int i = 0; i < 3000; ++i) {
        if (i % 400 > 370)
            continue; // gaps now and then
        StoredReading reading = row(kStart + i * 60, 6.9 + (i % 13) / 100.0);
        reading.device = i % 4 == 0 ? QString() : QStringLiteral("ttyUSB0");
        rows.push_back(reading);
    }
    store.add(rows);
    auto history = ReadingsHistory::open(path, nullptr);
    ASSERT_TRUE(history);
    RowCache cache;
    auto expectSame = [&](TimeSpan span) {
        const std::vector<StoredReading> kept = cache.rows(*history, span);
        const std::vector<StoredReading> fresh = history->readings(span);
        ASSERT_EQ(kept.size(), fresh.size());
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(kept[i].utcSeconds, fresh[i].utcSeconds);
            EXPECT_EQ(kept[i].device, fresh[i].device);
            EXPECT_EQ(kept[i].ph, fresh[i].ph);
        }
        EXPECT_EQ(cache.count(span), static_cast<qint64>(fresh.size()));
    };
    TimeSpan span{kStart + 1000 * 60 + 7, kStart + 1300 * 60 + 7};
    std::vector<double> pans{0.0, 0.1, 0.1, -0.1};
    pans.insert(pans.end(), 25, -0.1); // a span and a half past the rows asked ahead
    pans.insert(pans.end(), {8.0, 0.05, -0.3});
    for (const double pan : pans) {
        SCOPED_TRACE(testing::Message() << "pan " << pan << " to " << span.fromUtc - kStart);
        span = pannedSpan(span, pan);
        expectSame(span);
    }
    // A narrower span inside the kept rows counts and gives them without asking.
    span = {span.fromUtc + 600, span.toUtc - 600};
    expectSame(span);

    std::vector<StoredReading> later;
    for (qint64 utc = span.fromUtc; utc < span.toUtc; utc += 17)
        later.push_back(row(utc, 7.5));
    store.add(later);
    cache.clear();
    EXPECT_FALSE(cache.count(span)) << "nothing kept after clear()";
    expectSame(span);
}

} // namespace
} // namespace tivrel::test
