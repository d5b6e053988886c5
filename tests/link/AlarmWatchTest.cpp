/*
 * Checks the pH alarm path. alarmReading turns a frame's pH, range, KH and margin lines into a
 * reading in hundredths with lower and upper limits, or gives nothing when a line does not
 * convert. AlarmWatch.observe takes those readings in order and reports Out or Back, and
 * alarmNotice and hundredthsText word a change. The watch keeps its run of frames between calls,
 * so each sequence feeds one watch, and frames without a reading never reach it.
 */
#include "core/link/AlarmWatch.h"

#include "core/link/AlarmNotice.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace tivrel {
namespace {

// A valid frame with the device's factory range 6,90 - 7,10 and margin 20 (limits 6,70 and
// 7,30) unless the test says otherwise.
struct FrameLines {
    std::string ph;
    std::string minimum = "6,90";
    std::string maximum = "7,10";
    std::string kh = "8";
    // In hundredths of pH: 20 puts the limits 0,20 outside the range, so 6,90 goes down to 6,70
    // and 7,10 goes up to 7,30.
    std::string margin = "20";
};

Frame frameOf(const FrameLines& lines) {
    return {lines.ph, lines.minimum, lines.maximum, "12,5", lines.kh, lines.margin,
            "1",      "0",           "100",         "10",   "*",      "*"};
}

// "7,31" is a frame with that pH; "7,31/6,80" also gives the range maximum; "?" is a frame
// whose limits the display leaves alone (a KH of 8,5).
Frame frameFromStep(const std::string& step) {
    // KH "8,5" is no whole number, so alarmReading gives nothing for this frame.
    if (step == "?")
        return frameOf({.ph = "7,00", .kh = "8,5"});
    const auto slash = step.find('/');
    if (slash == std::string::npos)
        return frameOf({.ph = step});
    // For "7,05/6,80" the maximum becomes 6,80, so with the default margin the upper limit is 7,00
    // and 7,05 lies above it.
    return frameOf({.ph = step.substr(0, slash), .maximum = step.substr(slash + 1)});
}

// What the window does with each valid frame: a frame without known limits is passed over.
std::string changesFor(const std::string& steps) {
    // One watch serves the whole string, so the count of frames in a row outside or inside carries
    // from step to step.
    AlarmWatch watch;
    std::istringstream words(steps);
    std::string step;
    std::string changes;
    while (words >> step) {
        AlarmChange change = AlarmChange::None;
        // A frame without a reading is never observed and records '.', which leaves the watch's
        // run exactly as it was.
        if (const auto reading = alarmReading(frameFromStep(step)))
            change = watch.observe(*reading);
        changes += change == AlarmChange::Out ? 'O' : change == AlarmChange::Back ? 'B' : '.';
    }
    return changes;
}

struct SequenceCase {
    const char* name;
    const char* steps;
    const char* changes; // per frame: "O" out announced, "B" back announced, "." nothing
};

void PrintTo(const SequenceCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class AlarmSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(AlarmSequence, AnnouncesOnceEachWay) {
    EXPECT_EQ(changesFor(GetParam().steps), GetParam().changes) << GetParam().steps;
}

// Three frames in a row beyond either limit announce O on the third, and a limit itself counts as
// inside. Back needs three frames in a row at least two hundredths inside: with limits 6,70 and
// 7,30, 6,72 and 7,28 count but 7,29 does not. Any frame that breaks a run starts the count again.
INSTANTIATE_TEST_SUITE_P(
    Frames, AlarmSequence,
    ::testing::Values(
        SequenceCase{"SteadyInside", "7,00 7,00 7,00 7,00 7,00", "....."},
        SequenceCase{"OnTheLimitsIsInside", "6,70 7,30 6,70 7,30 6,70 7,30", "......"},
        SequenceCase{"ThreeBelowAnnounceOnce", "6,69 6,69 6,69 6,50 6,50 6,50 6,50", "..O...."},
        SequenceCase{"ThreeAboveAnnounceOnce", "7,31 7,40 7,50 7,50", "..O."},
        SequenceCase{"BelowAndAboveCountTogether", "6,60 7,40 6,60", "..O"},
        SequenceCase{"TwoOutThenInStartsAgain", "7,31 7,31 7,00 7,31 7,31 7,00 7,31", "......."},
        SequenceCase{"HoveringAcrossALimitIsQuiet", "7,30 7,31 7,30 7,31 7,31 7,30 7,31 7,29",
                     "........"},
        SequenceCase{"BackAfterThreeWellInside", "7,31 7,31 7,31 7,00 7,00 7,00", "..O..B"},
        SequenceCase{"BackNeedsTwoHundredthsInside", "7,31 7,31 7,31 7,29 7,29 7,29 7,29",
                     "..O...."},
        SequenceCase{"TwoHundredthsInsideIsBack", "6,60 6,60 6,60 6,72 6,72 7,28", "..O..B"},
        SequenceCase{"HoveringAfterAnAlarmIsQuiet",
                     "7,31 7,31 7,31 7,29 7,31 7,29 7,30 7,29 7,31 7,29", "..O......."},
        SequenceCase{"BackInterruptedStartsAgain", "7,31 7,31 7,31 7,00 7,00 7,31 7,00 7,00 7,00",
                     "..O.....B"},
        SequenceCase{"EveryExcursionAnnouncedOnce",
                     "7,31 7,31 7,31 7,00 7,00 7,00 6,50 6,50 6,50 7,00 7,00 7,00", "..O..B..O..B"},
        SequenceCase{"FramesWithoutLimitsLeaveTheRunAlone", "7,31 7,31 ? 7,31 ? ? 7,00", "...O..."},
        SequenceCase{"NarrowedLimitsComputedAfresh", "7,05 7,05/6,80 7,05/6,80 7,05/6,80", "...O"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// known says whether alarmReading should give a value; expected then holds the pH, the lower limit
// and the upper limit in hundredths.
struct ReadingCase {
    const char* name;
    FrameLines lines;
    bool known;
    AlarmReading expected;
};

void PrintTo(const ReadingCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class AlarmLimits : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(AlarmLimits, FollowTheDisplayRule) {
    const auto reading = alarmReading(frameOf(GetParam().lines));
    // ASSERT ends the test on a mismatch, so the members below are read only when a reading
    // exists.
    ASSERT_EQ(reading.has_value(), GetParam().known);
    if (!reading)
        return;
    EXPECT_EQ(reading->ph, GetParam().expected.ph);
    EXPECT_EQ(reading->lower, GetParam().expected.lower);
    EXPECT_EQ(reading->upper, GetParam().expected.upper);
}

// Limits are the range minimum minus the margin and the maximum plus it: WideMargin gives 6,90 −
// 2,50 = 4,40 and 8,80 + 2,50 = 11,30. A pH written with a point reads like one with a comma. KH
// must be a whole number of at most two characters.
INSTANTIATE_TEST_SUITE_P(
    Frames, AlarmLimits,
    ::testing::Values(
        ReadingCase{"WorkedExample", {.ph = "7,05"}, true, {705, 670, 730}},
        ReadingCase{"DisplayPointInLineZero", {.ph = "7.05"}, true, {705, 670, 730}},
        ReadingCase{"MarginOfFourDecimals", {.ph = "7,05", .margin = "25"}, true, {705, 665, 735}},
        ReadingCase{"MarginZero", {.ph = "7,05", .margin = "0"}, true, {705, 690, 710}},
        // The label keeps its text for a whole number (7), the limit is 7,00 all the same.
        ReadingCase{"WholeNumberLimit",
                    {.ph = "7,05", .minimum = "7,10", .maximum = "7,20", .margin = "10"},
                    true,
                    {705, 700, 730}},
        ReadingCase{"WideMargin",
                    {.ph = "8,80", .maximum = "8,80", .margin = "250"},
                    true,
                    {880, 440, 1130}},
        ReadingCase{"KhZeroIsNotConverted", {.ph = "7,05", .kh = "0"}, true, {705, 670, 730}},
        ReadingCase{"KhOfTwoDigits", {.ph = "7,05", .kh = "12"}, true, {705, 670, 730}},
        ReadingCase{"KhOfThreeCharacters", {.ph = "7,05", .kh = "100"}, false, {}},
        ReadingCase{"KhNotAWholeNumber", {.ph = "7,05", .kh = "8,5"}, false, {}},
        ReadingCase{"MarginWithAComma", {.ph = "7,05", .margin = "2,5"}, false, {}},
        ReadingCase{"MarginNotANumber", {.ph = "7,05", .margin = "ab"}, false, {}},
        ReadingCase{"EmptyMargin", {.ph = "7,05", .margin = ""}, false, {}},
        ReadingCase{"RangeNotANumber", {.ph = "7,05", .minimum = "6,x0"}, false, {}},
        ReadingCase{"PhNotANumber", {.ph = "7,-5"}, false, {}},
        ReadingCase{"HugeMargin", {.ph = "7,05", .margin = "1E300"}, false, {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The side is picked by comparing the pH with the limits: 7,45 is above 7,30 and 6,55 is below
// 6,70. The limits and the given time go into the body unchanged.
TEST(AlarmNotice, SaysThePhTheSideTheLimitsAndTheTime) {
    const AlarmNotice above = alarmNotice(AlarmChange::Out, {745, 670, 730}, "03:12:05");
    EXPECT_EQ(above.summary, "pH poza progami alarmu");
    EXPECT_EQ(above.body,
              "pH 7,45 powyżej górnego progu alarmu (progi 6,70 – 7,30), godz. 03:12:05.");
    const AlarmNotice below = alarmNotice(AlarmChange::Out, {655, 670, 730}, "03:12:05");
    EXPECT_EQ(below.body,
              "pH 6,55 poniżej dolnego progu alarmu (progi 6,70 – 7,30), godz. 03:12:05.");
    const AlarmNotice back = alarmNotice(AlarmChange::Back, {705, 670, 730}, "03:15:09");
    EXPECT_EQ(back.summary, "pH wróciło między progi alarmu");
    EXPECT_EQ(back.body, "pH 7,05 między progami alarmu (progi 6,70 – 7,30), godz. 03:15:09.");
}

// Integer hundredths become text with a comma and two decimals, with a leading zero below one and
// the sign kept.
TEST(AlarmNotice, WritesHundredthsWithTwoDecimals) {
    EXPECT_EQ(hundredthsText(705), "7,05");
    EXPECT_EQ(hundredthsText(700), "7,00");
    EXPECT_EQ(hundredthsText(1130), "11,30");
    EXPECT_EQ(hundredthsText(5), "0,05");
    EXPECT_EQ(hundredthsText(-40), "-0,40");
    EXPECT_EQ(hundredthsText(0), "0,00");
}

} // namespace
} // namespace tivrel
