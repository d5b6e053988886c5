/*
 * Checks SettingsConfirmation, which after a Send or FactoryReset expects a set of settings values
 * and judges each later frame. A frame reporting those values confirms them. The third frame since
 * the command that does not report them sets a mark and says NotTaken once, and forget drops the
 * expectation but keeps the mark. sentSettings turns send fields into values, and
 * settingsNotTakenNotice words the difference. Each case runs its steps through one confirmation,
 * so the expectation, the count and the mark carry across calls.
 */
#include "core/link/SettingsConfirmation.h"

#include "core/link/SettingsNotice.h"
#include "tests/support/DeviceFrame.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace tivrel {
namespace {

// Settings written as "pH min/pH max/margin/KH/brightness/contrast", the pH with its comma and
// the rest as their texts: "6,35/7,05/15/8/55/12". A send takes them as its fields ("6,100" is
// fields "6" and "100"), a frame as its lines.
std::vector<std::string> partsOf(const std::string& settings) {
    std::vector<std::string> parts;
    std::istringstream in(settings);
    std::string part;
    while (std::getline(in, part, '/'))
        parts.push_back(part);
    // Pads the parts to six, so "6,90/7,10/250/0/100/", which getline splits into five, gets an
    // empty contrast.
    parts.resize(6);
    return parts;
}

Frame frameReporting(const std::string& settings) {
    const auto p = partsOf(settings);
    // Designated initializers must follow DeviceFrame's member order, hence kh comes before
    // alarmMargin although the settings text puts the margin first.
    return test::DeviceFrame{.phMinimum = p[0],
                             .phMaximum = p[1],
                             .kh = p[3],
                             .alarmMargin = p[2],
                             .brightness = p[4],
                             .contrast = p[5]}
        .lines();
}

// Builds what a send of these settings would put into SettingsFields.
SettingsFields fieldsSending(const std::string& settings) {
    const auto p = partsOf(settings);
    // Splits a pH at its comma: "6,35" gives the whole part "6" and the decimals "35", which are
    // sent as separate fields.
    const auto whole = [](const std::string& ph) { return ph.substr(0, ph.find(',')); };
    const auto decimals = [](const std::string& ph) { return ph.substr(ph.find(',') + 1); };
    SettingsFields fields;
    // Brightness and contrast go to fields 1 and 2, the pH maximum to 3 and 4, the pH minimum to 5
    // and 6, the margin to 7 and the KH to 8; field 0 keeps its starting value.
    fields[1] = p[4];
    fields[2] = p[5];
    fields[3] = whole(p[1]);
    fields[4] = decimals(p[1]);
    fields[5] = whole(p[0]);
    fields[6] = decimals(p[0]);
    fields[7] = p[2];
    fields[8] = p[3];
    fields[9] = fields[10] = "0";
    return fields;
}

const std::string kSent = "6,35/7,05/15/8/55/12";
const std::string kOther = "6,90/7,10/20/0/100/10"; // the factory settings, too
const std::string kSecond = "5,50/6,50/40/4/80/7";

// One step of a case: "send:<settings>", "reset", "forget" or a frame "<settings>".
struct Step {
    // Wrapping the text lets a case write each step as a braced string.
    std::string text;
};

struct SequenceCase {
    const char* name;
    std::vector<Step> steps;
    const char* outcomes; // per frame: "C" confirmed, "N" not taken, "." nothing
    // The value marked() should have after the last step.
    bool markedAtEnd;
};

void PrintTo(const SequenceCase& c, std::ostream* out) {
    *out << c.name;
}

char letterOf(SettingsConfirmation::Outcome outcome) {
    switch (outcome) {
    case SettingsConfirmation::Outcome::Confirmed:
        return 'C';
    case SettingsConfirmation::Outcome::NotTaken:
        return 'N';
    case SettingsConfirmation::Outcome::None:
        break;
    }
    // None, or any value the switch does not name, becomes '.'.
    return '.';
}

class ConfirmationSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(ConfirmationSequence, DecidesOnTheFramesAfterTheCommand) {
    // One confirmation serves the whole case, so the expectation, its frame count and the mark
    // persist across steps.
    SettingsConfirmation confirmation;
    std::string outcomes;
    for (const Step& step : GetParam().steps) {
        if (step.text.starts_with("send:")) {
            // substr(5) drops "send:". The fields go through sentSettings as a send's would, and
            // ASSERT ends the case if they do not convert.
            const auto sent = sentSettings(fieldsSending(step.text.substr(5)));
            ASSERT_TRUE(sent.has_value()) << step.text;
            confirmation.expect(SettingsCommand::Send, *sent);
        } else if (step.text == "reset") {
            confirmation.expect(SettingsCommand::FactoryReset, factorySettingsValues());
        } else if (step.text == "forget") {
            confirmation.forget();
        } else {
            // Only frame steps add a letter, so outcomes has one letter per frame, not one per
            // step.
            outcomes += letterOf(confirmation.frameReported(frameReporting(step.text)));
        }
    }
    EXPECT_EQ(outcomes, GetParam().outcomes);
    EXPECT_EQ(confirmation.marked(), GetParam().markedAtEnd);
}

std::string caseName(const ::testing::TestParamInfo<SequenceCase>& c) {
    return c.param.name;
}

// Values compare as numbers: a margin of "020" equals 20, and "6,100" is 6 × 100 + 100 = 700, the
// same as 7,00. A matching frame confirms even after the third other frame has set the mark, and
// it then clears the mark. A new send or forget restarts the count without clearing the mark.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfirmationSequence,
    ::testing::Values(
        SequenceCase{"TheFirstFrameConfirms", {{"send:" + kSent}, {kSent}}, "C", false},
        SequenceCase{"ConfirmedAfterTwoOtherFrames",
                     {{"send:" + kSent}, {kOther}, {kOther}, {kSent}},
                     "..C",
                     false},
        SequenceCase{"ThreeOtherFramesTellOnceAndMark",
                     {{"send:" + kSent}, {kOther}, {kOther}, {kOther}},
                     "..N",
                     true},
        SequenceCase{"AFourthOtherFrameTellsNoMore",
                     {{"send:" + kSent}, {kOther}, {kOther}, {kOther}, {kOther}, {kOther}},
                     "..N..",
                     true},
        SequenceCase{"FramesAfterAConfirmationDecideNothing",
                     {{"send:" + kSent}, {kSent}, {kOther}, {kOther}, {kOther}},
                     "C...",
                     false},
        SequenceCase{"ANewSendReplacesTheExpectationAndItsCount",
                     {{"send:" + kSent}, {kOther}, {kOther}, {"send:" + kSecond}, {kOther}},
                     "...",
                     false},
        SequenceCase{"FramesReportingTheReplacedSendAreOther",
                     {{"send:" + kSent}, {"send:" + kSecond}, {kSent}, {kSent}, {kSent}},
                     "..N",
                     true},
        SequenceCase{"ALaterConfirmedSendClearsTheMark",
                     {{"send:" + kSent},
                      {kOther},
                      {kOther},
                      {kOther},
                      {"send:" + kSecond},
                      {kOther},
                      {kSecond}},
                     "..N.C",
                     false},
        SequenceCase{"ALaterSendNotYetConfirmedKeepsTheMark",
                     {{"send:" + kSent},
                      {kOther},
                      {kOther},
                      {kOther},
                      {"send:" + kSecond},
                      {kOther},
                      {kOther}},
                     "..N..",
                     true},
        SequenceCase{"TheSentSettingsReportedAfterTheNoticeClearTheMark",
                     {{"send:" + kSent}, {kOther}, {kOther}, {kOther}, {kSent}},
                     "..NC",
                     false},
        SequenceCase{"AMarginOf020IsTheMarginOf20",
                     {{"send:6,35/7,05/020/8/55/12"}, {"6,35/7,05/20/8/55/12"}},
                     "C",
                     false},
        SequenceCase{"AMarginOf20IsTheMarginOf020",
                     {{"send:6,35/7,05/20/08/055/12"}, {"6,35/7,05/020/8/55/012"}},
                     "C",
                     false},
        SequenceCase{"HundredthsOf100CarryIntoTheWholePart",
                     {{"send:6,100/7,05/15/8/55/12"}, {"7,00/7,05/15/8/55/12"}},
                     "C",
                     false},
        SequenceCase{"OneSettingOffIsOther",
                     {{"send:" + kSent},
                      {"6,35/7,05/15/8/55/13"},
                      {"6,36/7,05/15/8/55/12"},
                      {"6,35/7,05/16/8/55/12"}},
                     "..N",
                     true},
        SequenceCase{"LinesThatAreNoNumbersAreOther",
                     {{"send:" + kSent},
                      {"6,35/7,05/15/x/55/12"},
                      {"6,35/7,05//8/55/12"},
                      {"6,35/7,05/15/8/ 55/12"}},
                     "..N",
                     true},
        SequenceCase{"APhLineWithALetterIsOther",
                     {{"send:" + kSent},
                      {"6,3x/7,05/15/8/55/12"},
                      {"6,35/7,0 /15/8/55/12"},
                      {"6,35/7,05/+15/8/55/12"}},
                     "..N",
                     true},
        SequenceCase{"TheFactoryResetIsConfirmedByTheFactorySettings",
                     {{"send:" + kSent}, {kSent}, {"reset"}, {kSent}, {"6,90/7,10/020/0/100/10"}},
                     "C.C",
                     false},
        SequenceCase{"AFactoryResetNotTaken", {{"reset"}, {kSent}, {kSent}, {kSent}}, "..N", true},
        SequenceCase{"NothingSentNothingDecided", {{kOther}, {kOther}, {kOther}}, "...", false},
        SequenceCase{"AFailedSendAwaitsNothing",
                     {{"send:" + kSent}, {kOther}, {"forget"}, {kOther}, {kOther}, {kOther}},
                     "....",
                     false},
        SequenceCase{"AFailedSendKeepsAnEarlierMark",
                     {{"send:" + kSent},
                      {kOther},
                      {kOther},
                      {kOther},
                      {"send:" + kSecond},
                      {"forget"},
                      {kSecond}},
                     "..N.",
                     true}),
    caseName);

TEST(SentSettings, AFieldThatIsNoWholeNumberGivesNothing) {
    // Each text makes field 8, the KH, no whole number: it is empty, a letter, has a comma or a
    // leading space, or is a bare sign.
    for (const std::string field : {"", "x", "1,5", " 7", "-"}) {
        SettingsFields fields = fieldsSending(kSent);
        fields[8] = field;
        EXPECT_FALSE(sentSettings(fields).has_value()) << '"' << field << '"';
    }
}

TEST(SentSettings, TheFactorySendIsTheFactorySettings) {
    // kOther sends 6,90, 7,10, 20, 0, 100 and 10, which convert to exactly the factory values.
    EXPECT_EQ(sentSettings(fieldsSending(kOther)), factorySettingsValues());
    EXPECT_EQ(factorySettingsValues(), (SettingsValues{690, 710, 20, 0, 100, 10}));
}

TEST(SettingsNotice, NamesEachDifferenceAsReportedAndAsSent) {
    // The frame differs in pH minimum, 6,90 against 6,35, and in KH, "x" against 8. Its margin
    // "015" equals the sent 15, so only two differences are named, and the unreadable one is shown
    // in „”.
    const Notice notice = settingsNotTakenNotice(
        SettingsCommand::Send, QStringLiteral("COM3 (/dev/ttyUSB0)"),
        *sentSettings(fieldsSending(kSent)), frameReporting("6,90/7,05/015/x/55/12"));
    EXPECT_EQ(notice.summary, QString::fromUtf8("Tivrel-7 nie przyjął wysłanych ustawień"));
    EXPECT_EQ(notice.body,
              QString::fromUtf8("Urządzenie na porcie COM3 (/dev/ttyUSB0) podaje inne ustawienia "
                                "niż wysłane: pH min.: urządzenie 6,90, wysłano 6,35; KH: "
                                "urządzenie „x”, wysłano 8. Wyślij ustawienia ponownie albo "
                                "pobierz je z urządzenia."));
}

TEST(SettingsNotice, AFactoryResetNamesTheFactorySettings) {
    const Notice notice =
        settingsNotTakenNotice(SettingsCommand::FactoryReset, QStringLiteral("COM%2"),
                               factorySettingsValues(), frameReporting("6,90/7,10/250/0/100/"));
    EXPECT_EQ(notice.summary, QString::fromUtf8("Tivrel-7 nie przywrócił ustawień fabrycznych"));
    EXPECT_EQ(notice.body,
              QString::fromUtf8("Urządzenie na porcie COM%2 podaje inne ustawienia niż fabryczne: "
                                "próg alarmu: urządzenie 2,50, fabrycznie 0,20; kontrast: "
                                "urządzenie „”, fabrycznie 10. Przywróć ustawienia fabryczne "
                                "ponownie albo pobierz je z urządzenia."));
}

} // namespace
} // namespace tivrel
