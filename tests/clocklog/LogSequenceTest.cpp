// The log's states and edge cases as sequences of events, each with the files it leaves.
#include "tests/support/window/LogWindowFixture.h"

#include <QLabel>

using tivrel::test::LogWindowFixture;

namespace {

// Every log file starts with this line, and its rows use the same ';' separators and CRLF endings,
// so each expected file is built by joining kHeader, a time text and kFields.
const std::string kHeader = "Time;PH;PHmin;PHmax;PPM;KH;Alarm;OUT O2;OUT CO2\r\n";
// The fields after the time of a row of testFrame().
const std::string kFields = ";7,05;6,90;7,10;15,5;7;20;on;off\r\n";

// One event of a sequence. `at` is the clock's moment as "yyyy-MM-dd hh:mm:ss" and is read only by
// Frame and Close steps; Tick and Untick leave it null. `lines` is read only by Frame steps.
struct Step {
    enum Kind { Tick, Untick, Frame, Close } kind;
    const char* at = nullptr;
    tivrel::Frame lines = tivrel::test::testFrame();
};
// These builders rely on aggregate initialisation: members not given keep their defaults, so
// tickBox() and untickBox() yield a null `at` and the default test frame.
Step tickBox() {
    return {Step::Tick};
}
Step untickBox() {
    return {Step::Untick};
}
// A frame step uses the standard test frame unless a case passes other lines, as the case about
// unusual output values does.
Step frame(const char* at, tivrel::Frame lines = tivrel::test::testFrame()) {
    return {Step::Frame, at, std::move(lines)};
}
// A Close step also carries the default frame, but the test loop never reads it.
Step closeWindow(const char* at) {
    return {Step::Close, at};
}

using Files = std::map<std::string, std::string>;

// One parameter of LogSequence. Cases are written positionally, so a case that needs other formats
// must also spell out `before` and `errors`, usually as {}.
struct SequenceCase {
    const char* name;
    std::vector<Step> steps;
    Files after;          // the log files when the sequence has run
    Files before = {};    // files in the working folder before the window starts
    QStringList errors{}; // error boxes shown
    // Date and time formats in strftime notation handed to the desktop. The default, an ISO date
    // with a 24-hour colon time, gives names like "2009-03-14 {081502}.csv".
    tivrel::DateTimeFormats formats{"%Y-%m-%d", "%H:%M:%S"};
};

// Tests are named after their case; the case prints as its name.
void PrintTo(const SequenceCase& c, std::ostream* out) {
    *out << c.name;
}

// Needs no members of its own: the fixture gives the window, the desktop and the clock steps, and
// the parameter gives the case.
class LogSequence : public LogWindowFixture, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(LogSequence, LeavesExactlyTheseFiles) {
    const SequenceCase& c = GetParam();
    // The formats and the files of `before` are in place before createShown, so the window meets
    // them from its first moment and a pre-existing name can collide with the log's.
    desktop.formats = c.formats;
    for (const auto& [name, bytes] : c.before)
        writeFile(name, bytes);
    TForm1& window = createShown();
    // Only a case that closes the window checks visibility and LogClosed. Sequences such as
    // PastMidnight end with the log finished by a frame while the window stays open.
    bool closed = false;
    for (const Step& step : c.steps) {
        switch (step.kind) {
        case Step::Tick:
            tick();
            break;
        case Step::Untick:
            untick();
            break;
        case Step::Frame:
            frameAt(step.at, step.lines); // a failing log is told by a notice, not here
            break;
        case Step::Close:
            closeAt(step.at);
            closed = true;
            break;
        }
    }
    // The whole folder's log files are compared exactly, so a stray or leftover start-name file
    // fails a case as surely as a wrong byte.
    EXPECT_EQ(logFiles(), c.after);
    // Error boxes are compared in number and order; the end-name collision at the close is the
    // only case that expects one.
    EXPECT_EQ(desktop.errors, c.errors);
    if (closed) {
        EXPECT_FALSE(window.isVisible()) << "the close must never be refused";
        EXPECT_TRUE(window.LogClosed);
    }
}

// Each case reads as: steps, files after, files before, errors, formats. In the second case the
// frame at 08:15:02 writes the header and a row with seconds. The frame at 08:15:40 falls in the
// same minute and adds nothing, 08:16:01 writes "08:16", 08:16:59 adds nothing, and 08:17:00
// writes "08:17". After the untick, the frame at 08:17:30 finishes the log, so the name ends in
// {081730}; the start and end parts are joined by four spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogSequence,
    ::testing::Values(
        SequenceCase{"TickAndUntickBeforeAFrameCreateNoFile",
                     {tickBox(), untickBox(), frame("2009-03-14 08:15:02"),
                      closeWindow("2009-03-14 08:20:00")},
                     {}},
        SequenceCase{"FirstFrameWritesHeaderAndSecondsThenOneRowPerMinute",
                     {tickBox(), frame("2009-03-14 08:15:02"), frame("2009-03-14 08:15:40"),
                      frame("2009-03-14 08:16:01"), frame("2009-03-14 08:16:59"),
                      frame("2009-03-14 08:17:00"), untickBox(), frame("2009-03-14 08:17:30"),
                      closeWindow("2009-03-14 08:20:00")},
                     {{"2009-03-14 {081502}    2009-03-14 {081730}.csv",
                       kHeader + "08:15:02" + kFields + "08:16" + kFields + "08:17" + kFields}}},
        SequenceCase{"UntickAndTickBetweenFramesContinueTheSameFile",
                     {tickBox(), frame("2009-03-14 08:15:02"), untickBox(), tickBox(),
                      frame("2009-03-14 08:16:10"), closeWindow("2009-03-14 08:20:00")},
                     {{"2009-03-14 {081502}    2009-03-14 {082000}.csv",
                       kHeader + "08:15:02" + kFields + "08:16" + kFields}}},
        SequenceCase{"SameMinuteCharactersAnHourApartWriteNoRow",
                     {tickBox(), frame("2009-03-14 08:15:02"), frame("2009-03-14 09:15:30"),
                      frame("2009-03-14 09:16:00"), closeWindow("2009-03-14 09:20:00")},
                     {{"2009-03-14 {081502}    2009-03-14 {092000}.csv",
                       kHeader + "08:15:02" + kFields + "09:16" + kFields}}},
        SequenceCase{"PastMidnightTheEndPartCarriesTheNewDate",
                     {tickBox(), frame("2009-03-14 23:59:30"), frame("2009-03-15 00:00:10"),
                      untickBox(), frame("2009-03-15 00:01:05")},
                     {{"2009-03-14 {235930}    2009-03-15 {000105}.csv",
                       kHeader + "23:59:30" + kFields + "00:00" + kFields}}},
        SequenceCase{"OutputsOtherThanOneOrZeroGiveEmptyFields",
                     {tickBox(),
                      frame("2009-03-14 08:15:02", tivrel::test::testFrame("3", "2", "x")),
                      closeWindow("2009-03-14 08:16:00")},
                     {{"2009-03-14 {081502}    2009-03-14 {081600}.csv",
                       kHeader + "08:15:02;7,05;6,90;7,10;3;7;20;;\r\n"}}},
        SequenceCase{
            "ClosingWhileTickedEndsAtTheClosingTime",
            {tickBox(), frame("2009-03-14 08:15:02"), closeWindow("2009-03-14 10:00:00")},
            {{"2009-03-14 {081502}    2009-03-14 {100000}.csv", kHeader + "08:15:02" + kFields}}},
        SequenceCase{
            "ClosingAfterUntickingWithoutAFrameEndsAtTheClosingTime",
            {tickBox(), frame("2009-03-14 08:15:02"), untickBox(),
             closeWindow("2009-03-14 10:00:00")},
            {{"2009-03-14 {081502}    2009-03-14 {100000}.csv", kHeader + "08:15:02" + kFields}}},
        SequenceCase{"ClosingWithNoLogOpenLeavesFilesAsTheyAre",
                     {tickBox(), untickBox(), closeWindow("2009-03-14 08:20:00")},
                     {{"2009-03-14 {081502}.csv", "kept\r\n"}},
                     {{"2009-03-14 {081502}.csv", "kept\r\n"}}},
        // A file this run did not make is never replaced: the log takes the next second's name.
        SequenceCase{
            "AnExistingStartNameIsKeptAndTheLogTakesTheNextSecond",
            {tickBox(), frame("2009-03-14 08:15:02"), closeWindow("2009-03-14 08:15:30")},
            {{"2009-03-14 {081502}.csv", "an older log\r\nwith two lines\r\n"},
             {"2009-03-14 {081503}    2009-03-14 {081530}.csv", kHeader + "08:15:02" + kFields}},
            {{"2009-03-14 {081502}.csv", "an older log\r\nwith two lines\r\n"}}},
        // The close reports the rename once, keeps the log under its start name and closes.
        SequenceCase{"AnExistingEndNameFailsTheRenameAtTheClose",
                     {tickBox(), frame("2009-03-14 08:15:02"), closeWindow("2009-03-14 09:00:00")},
                     {{"2009-03-14 {081502}.csv", kHeader + "08:15:02" + kFields},
                      {"2009-03-14 {081502}    2009-03-14 {090000}.csv", "other\r\n"}},
                     {{"2009-03-14 {081502}    2009-03-14 {090000}.csv", "other\r\n"}},
                     {QStringLiteral("File access denied")}},
        // While receiving the failure is a notice; the next stop tries again at its own time.
        SequenceCase{
            "AnExistingEndNameWhileReceivingIsRetriedByTheNextFrame",
            {tickBox(), frame("2009-03-14 08:15:02"), untickBox(), frame("2009-03-14 09:00:00"),
             frame("2009-03-14 09:00:01")},
            {{"2009-03-14 {081502}    2009-03-14 {090001}.csv", kHeader + "08:15:02" + kFields},
             {"2009-03-14 {081502}    2009-03-14 {090000}.csv", "other\r\n"}},
            {{"2009-03-14 {081502}    2009-03-14 {090000}.csv", "other\r\n"}}},
        // The C locale's date format holds "/", which no file name can.
        SequenceCase{"SlashesOfTheDateBecomeDashesAndRowsUseTheTimeSeparator",
                     {tickBox(), frame("2009-03-14 08:15:02"), frame("2009-03-14 08:16:30"),
                      closeWindow("2009-03-14 08:16:45")},
                     {{"03-14-09 {081502}    03-14-09 {081645}.csv",
                       kHeader + "08.15.02" + kFields + "08.16" + kFields}},
                     {},
                     {},
                     {"%m/%d/%y", "%H.%M.%S"}},
        SequenceCase{"A12HourClockStillNamesAndLogsOnThe24HourClock",
                     {tickBox(), frame("2009-03-14 20:15:02"), frame("2009-03-14 20:16:30"),
                      closeWindow("2009-03-14 20:17:00")},
                     {{"14-03-2009 {201502}    14-03-2009 {201700}.csv",
                       kHeader + "20:15:02" + kFields + "20:16" + kFields}},
                     {},
                     {},
                     {"%d/%m/%Y", "%I:%M:%S %p"}},
        // The real formats of ja_JP, zh_CN and ko_KR: the minute sits elsewhere in their time
        // texts, and a row is still written every minute. Ten minutes change the Korean text's
        // 4th and 5th characters only once.
        SequenceCase{"EveryMinuteWritesARowWithJapaneseFormats",
                     {tickBox(), frame("2009-03-14 08:15:02"), frame("2009-03-14 08:16:01"),
                      frame("2009-03-14 08:17:00"), closeWindow("2009-03-14 08:17:30")},
                     {{"2009年03月14日 {081502}    2009年03月14日 {081730}.csv",
                       kHeader + "08時15時02" + kFields + "08時16" + kFields + "08時17" + kFields}},
                     {},
                     {},
                     {"%Y年%m月%d日", "%H時%M分%S秒"}},
        SequenceCase{"EveryMinuteWritesARowWithChineseFormats",
                     {tickBox(), frame("2009-03-14 08:15:02"), frame("2009-03-14 08:16:01"),
                      frame("2009-03-14 08:17:00"), closeWindow("2009-03-14 08:17:30")},
                     {{"2009年03月14日 {081502}    2009年03月14日 {081730}.csv",
                       kHeader + "08时15时02" + kFields + "08时16" + kFields + "08时17" + kFields}},
                     {},
                     {},
                     {"%Y年%m月%d日", "%H时%M分%S秒"}},
        SequenceCase{"EveryMinuteWritesARowWithKoreanFormats",
                     {tickBox(), frame("2009-03-14 08:15:02"), frame("2009-03-14 08:16:01"),
                      frame("2009-03-14 08:17:00"), frame("2009-03-14 08:20:59"),
                      frame("2009-03-14 08:21:00"), closeWindow("2009-03-14 08:21:30")},
                     {{"2009년 03월 14일 {081502}    2009년 03월 14일 {082130}.csv",
                       kHeader + "08:15:02" + kFields + "08:16" + kFields + "08:17" + kFields +
                           "08:20" + kFields + "08:21" + kFields}},
                     {},
                     {},
                     {"%Y년 %m월 %d일", "%H시 %M분 %S초"}}),
    [](const auto& param) { return std::string(param.param.name); });

// Reads the file after each frame without closing anything, so a row written to the log must
// already be in the file on disk rather than held back until the rename.
TEST_F(LogWindowFixture, EveryRowIsOnDiskAsSoonAsItIsWritten) {
    createShown();
    tick();
    const std::string startName = folderPath() + "/2009-03-14 {081502}.csv";
    std::string expected = kHeader + "08:15:02" + kFields;
    ASSERT_EQ(frameAt("2009-03-14 08:15:02"), "");
    // While open, the log is known by its full path under the working folder and carries its start
    // name only.
    EXPECT_EQ(form->LogFileName, startName);
    EXPECT_FALSE(form->LogClosed);
    EXPECT_EQ(logFiles(),
              (std::map<std::string, std::string>{{"2009-03-14 {081502}.csv", expected}}));
    for (const char* moment :
         {"2009-03-14 08:16:00", "2009-03-14 08:17:00", "2009-03-14 08:18:00"}) {
        ASSERT_EQ(frameAt(moment), "");
        // Each moment's text is "2009-03-14 " (eleven characters) followed by the time, so the
        // five characters from there give the row's minute text, for example "08:16".
        expected += std::string(moment + 11, 5) + kFields;
        EXPECT_EQ(logFiles().at("2009-03-14 {081502}.csv"), expected) << moment;
    }
    EXPECT_EQ(form->LogRowCount, 5);
}

// The window shows the pH with a decimal point, while LastFrame keeps the comma form, which is the
// one written to the row.
TEST_F(LogWindowFixture, ThePhFieldKeepsTheCommaWhileTheDisplayShowsAPoint) {
    TForm1& window = createShown();
    tick();
    ASSERT_EQ(frameAt("2009-03-14 08:15:02"), "");
    EXPECT_EQ(window.Label7->text(), QStringLiteral("7.05"));
    EXPECT_EQ(window.LastFrame[0], "7,05") << "the log gives line 0 its comma back";
    EXPECT_EQ(logFiles().at("2009-03-14 {081502}.csv"), kHeader + "08:15:02" + kFields);
}

TEST_F(LogWindowFixture, FinishingNamesTheFileAndStartsAFreshLogNextTime) {
    TForm1& window = createShown();
    tick();
    ASSERT_EQ(frameAt("2009-03-14 08:15:02"), "");
    untick();
    // Unticking alone renames nothing. The next frame, at 08:16:00, finishes the log and its time
    // becomes the end part, with no row written for that minute.
    ASSERT_EQ(frameAt("2009-03-14 08:16:00"), "");
    EXPECT_EQ(window.LogFileName, folderPath() + "/2009-03-14 {081502}    2009-03-14 {081600}.csv");
    EXPECT_TRUE(window.LogClosed);
    EXPECT_EQ(window.LogRowCount, 1);
    // Ticking again after a finished log does not reopen it; the next frame starts a second file
    // named after its own time, 08:16:20.
    tick();
    ASSERT_EQ(frameAt("2009-03-14 08:16:20"), "");
    EXPECT_EQ(window.LogFileName, folderPath() + "/2009-03-14 {081620}.csv");
    EXPECT_EQ(logFiles().size(), 2u);
}

} // namespace
