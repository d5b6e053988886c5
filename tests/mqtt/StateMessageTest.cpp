// The state topic's JSON from frames: every field from its line, numbers as JSON numbers with a
// point, and null for what is no number (also limits computed from such a line, and the
// device's "no value" of ppm and KH both "0").
#include "mqtt/StateMessage.h"

#include "tests/support/DeviceFrame.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <variant>

namespace {

using tivrel::test::DeviceFrame;

// What a field must read: a number, true or false, or null.
using Value = std::variant<std::monostate, double, bool>;
// Rows use this to say a field must read as JSON null; the check needs the key present with null,
// since a key missing from the object reads as undefined and fails.
constexpr std::monostate null{};

// One table row: a name that becomes the test's name, the frame handed to stateMessage, and the
// keys to check; keys a row does not list go unchecked in that row.
struct StateCase {
    const char* name;
    tivrel::Frame frame;
    std::vector<std::pair<const char*, Value>> expected;
};

// Test names say which case failed; the bytes of the case would not.
void PrintTo(const StateCase& value, std::ostream* out) {
    *out << value.name;
}

// The time is fixed one hour east of UTC so the message is the same on any machine. If the
// published bytes are not a JSON object, fromJson gives a null document and object() an empty one,
// so each listed key then fails its check rather than crashing the test.
QJsonObject stateOf(const tivrel::Frame& frame) {
    const QDateTime at(QDate(2026, 12, 13), QTime(1, 2, 3), QTimeZone(3600));
    return QJsonDocument::fromJson(tivrel::stateMessage(frame, at)).object();
}

class StateMessageFrames : public ::testing::TestWithParam<StateCase> {};

// A number must arrive as a JSON double, so text such as "7.05" fails. The ASSERTs end the row at
// the first field of the wrong type, because the comparison after them would mean nothing.
TEST_P(StateMessageFrames, CarryEachFieldOrNull) {
    const QJsonObject state = stateOf(GetParam().frame);
    for (const auto& [key, expected] : GetParam().expected) {
        const QJsonValue value = state.value(QString::fromLatin1(key));
        SCOPED_TRACE(key);
        if (std::holds_alternative<std::monostate>(expected)) {
            // Streams what came instead of null, so the failure shows the wrong value.
            EXPECT_TRUE(value.isNull()) << value.toVariant().toString().toStdString();
        } else if (const double* number = std::get_if<double>(&expected)) {
            ASSERT_TRUE(value.isDouble());
            // EXPECT_DOUBLE_EQ allows a few units in the last place, so a limit computed as a sum,
            // such as 6.55 + 0.10, still matches 6.65.
            EXPECT_DOUBLE_EQ(value.toDouble(), *number);
        } else {
            ASSERT_TRUE(value.isBool());
            EXPECT_EQ(value.toBool(), std::get<bool>(expected));
        }
    }
}

// Takes the frame by value and replaces one line, so rows can put text where DeviceFrame has no
// field or no way to spell it; line must index into the frame.
tivrel::Frame withLine(tivrel::Frame frame, std::size_t line, const char* text) {
    frame[line] = text;
    return frame;
}

// The last lambda turns row names into test names, so names must be unique and made only of
// letters, digits and underscores. Factory frame: range 6.90 to 7.10 with margin 20 gives 6.90 -
// 0.20 = 6.70 and 7.10 + 0.20 = 7.30. LimitsRoundedAsShown: 6.50 - 0.10 = 6.40 and 6.55 + 0.10 =
// 6.65. Only ppm and KH both "0" give null; with ppm 5,2, KH 0 stays a number. A bad range or
// margin nulls both limits.
INSTANTIATE_TEST_SUITE_P(
    Table, StateMessageFrames,
    ::testing::Values(
        StateCase{"Factory",
                  DeviceFrame{}.lines(),
                  {{"ph", 7.05},
                   {"ph_min", 6.9},
                   {"ph_max", 7.1},
                   {"alarm_low", 6.7},
                   {"alarm_high", 7.3},
                   {"ppm", 12.5},
                   {"kh", 8.0},
                   {"o2_on", true},
                   {"co2_on", false},
                   {"brightness", 100.0},
                   {"contrast", 10.0}}},
        // The window publishes the frame after the display step put a point in line 0.
        StateCase{"ShownWithAPoint",
                  tivrel::test::asShown(DeviceFrame{.ph = "6,42"}.lines()),
                  {{"ph", 6.42}}},
        StateCase{
            "LimitsRoundedAsShown",
            DeviceFrame{.phMinimum = "6,50", .phMaximum = "6,55", .alarmMargin = "10"}.lines(),
            {{"alarm_low", 6.4}, {"alarm_high", 6.65}}},
        StateCase{"NoValueOfPpmAndKh",
                  DeviceFrame{.ppm = "0", .kh = "0"}.lines(),
                  {{"ppm", null}, {"kh", null}, {"alarm_low", 6.7}}},
        StateCase{"KhZeroAloneIsANumber",
                  DeviceFrame{.ppm = "5,2", .kh = "0"}.lines(),
                  {{"ppm", 5.2}, {"kh", 0.0}}},
        StateCase{"TopOfPpmRange", DeviceFrame{.ppm = "100"}.lines(), {{"ppm", 100.0}}},
        StateCase{"TextInPpmAndKh",
                  DeviceFrame{.ppm = "abc", .kh = "x"}.lines(),
                  {{"ppm", null}, {"kh", null}, {"ph", 7.05}}},
        StateCase{"MarginNoNumberNullsBothLimits",
                  DeviceFrame{.alarmMargin = "2x"}.lines(),
                  {{"alarm_low", null}, {"alarm_high", null}, {"ph_min", 6.9}}},
        StateCase{"RangeNoNumberNullsItAndBothLimits",
                  withLine(DeviceFrame{}.lines(), 1, "a,bc"),
                  {{"ph_min", null}, {"alarm_low", null}, {"alarm_high", null}, {"ph_max", 7.1}}},
        StateCase{"PhNoNumber", withLine(DeviceFrame{}.lines(), 0, "?,??"), {{"ph", null}}},
        StateCase{"OutputsNeitherOneNorZero",
                  DeviceFrame{.o2 = "x", .co2 = "1"}.lines(),
                  {{"o2_on", null}, {"co2_on", true}}},
        StateCase{"EmptyDisplayLines",
                  DeviceFrame{.brightness = "", .contrast = " 7 "}.lines(),
                  {{"brightness", null}, {"contrast", 7.0}}}),
    [](const auto& param) { return std::string(param.param.name); });

// Checks the raw text, not a parsed object: the number must be written with a point and without
// the device's comma, and null must be the bare literal, since "\"kh\":\"null\"" would not match.
// The searches also assume compact JSON, with no space after a colon.
TEST(StateMessage, WritesNumbersWithAPointAndNullNeverAsText) {
    const QDateTime at(QDate(2026, 12, 13), QTime(1, 2, 3), QTimeZone(3600));
    const std::string json =
        tivrel::stateMessage(DeviceFrame{.ppm = "5,2", .kh = "abc"}.lines(), at).toStdString();
    EXPECT_NE(json.find("\"ppm\":5.2"), std::string::npos) << json;
    EXPECT_NE(json.find("\"kh\":null"), std::string::npos) << json;
    EXPECT_EQ(json.find("5,2"), std::string::npos) << json;
    EXPECT_NE(json.find("\"time\":\"2026-12-13T01:02:03+01:00\""), std::string::npos) << json;
}

// The offset is always written as ±hh:mm, with UTC as +00:00. -(3 * 3600 + 1800) = -12600 seconds
// gives -03:30.
TEST(StateMessage, TimeCarriesItsOffsetFromUtc) {
    const QDate day(2026, 7, 1);
    EXPECT_EQ(tivrel::isoTimeWithOffset(QDateTime(day, QTime(23, 59, 1), QTimeZone(7200))),
              QStringLiteral("2026-07-01T23:59:01+02:00"));
    EXPECT_EQ(tivrel::isoTimeWithOffset(QDateTime(day, QTime(0, 0), QTimeZone(-(3 * 3600 + 1800)))),
              QStringLiteral("2026-07-01T00:00:00-03:30"));
    EXPECT_EQ(tivrel::isoTimeWithOffset(QDateTime(day, QTime(12, 0), QTimeZone::utc())),
              QStringLiteral("2026-07-01T12:00:00+00:00"));
}

} // namespace
