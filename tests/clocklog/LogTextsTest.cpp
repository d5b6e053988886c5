// The texts of the log: its rows and its file names.
#include "core/log/LogNames.h"
#include "core/log/LogRow.h"
#include "tests/support/DeviceFrame.h"

#include <gtest/gtest.h>

namespace {

// Builds a frame whose pH and output states vary per case, with ppm fixed at "15,5" and KH at "7".
// The other row fields (6,90, 7,10, 20) are whatever DeviceFrame fills in itself.
tivrel::Frame frameWith(const char* ph, const char* o2, const char* co2) {
    return tivrel::test::DeviceFrame{.ph = ph, .ppm = "15,5", .kh = "7", .o2 = o2, .co2 = co2}
        .lines();
}

// Output states map "1" to on and "0" to off. Any other text, such as "2", "x" or an empty one,
// leaves that field empty but keeps its separator, so the row always has nine fields.
TEST(FormatLogRow, NineFieldsWithTheOutputStates) {
    const struct {
        const char* o2;
        const char* co2;
        const char* row;
    } cases[] = {{"1", "0", "08:16;7,05;6,90;7,10;15,5;7;20;on;off"},
                 {"0", "1", "08:16;7,05;6,90;7,10;15,5;7;20;off;on"},
                 {"2", "x", "08:16;7,05;6,90;7,10;15,5;7;20;;"},
                 {"", "10", "08:16;7,05;6,90;7,10;15,5;7;20;;"}};
    for (const auto& c : cases) {
        tivrel::Frame frame = frameWith("7,05", c.o2, c.co2);
        // Streaming both states names the failing case in the message.
        EXPECT_EQ(tivrel::formatLogRow("08:16", frame), c.row) << c.o2 << " " << c.co2;
    }
}

// A pH written with a point, like "7.05", is turned into "7,05". The last three cases show "17.5",
// "." and "" staying as they were, so not every point is replaced.
TEST(FormatLogRow, GivesThePhItsCommaBackInTheFrameItself) {
    const std::pair<const char*, const char*> cases[] = {
        {"7.05", "7,05"}, {"7,05", "7,05"}, {"17.5", "17.5"}, {".", "."}, {"", ""}};
    for (const auto& [shown, logged] : cases) {
        tivrel::Frame frame = frameWith(shown, "1", "0");
        const std::string row = tivrel::formatLogRow("08:15:02", frame);
        // Reads the frame after the call: formatLogRow writes the changed pH back into the
        // caller's frame, not only into the row.
        EXPECT_EQ(frame[0], logged) << shown;
        EXPECT_EQ(row, "08:15:02;" + std::string(logged) + ";6,90;7,10;15,5;7;20;on;off");
    }
}

TEST(FileNameSafe, ReplacesWhatNoFileNameCanHold) {
    const std::pair<std::string, std::string> cases[] = {
        {"03/14/09", "03-14-09"},
        {"2009-03-14", "2009-03-14"},
        {"14.03.2009", "14.03.2009"},
        {R"(a\b:c*d?e"f<g>h|i)", "a-b-c-d-e-f-g-h-i"},
        {std::string("1\0"
                     "2\t3",
                     5),
         "1-2-3"},
        {"sob, 14 mar 2009", "sob, 14 mar 2009"},
        {"14 marca", "14 marca"},
        {"\xC5\x9Broda", "\xC5\x9Broda"}};
    for (const auto& [text, safe] : cases)
        EXPECT_EQ(tivrel::fileNameSafe(text), safe) << text;
}

TEST(LogNames, StartAndEndNamesCarryDateAndTime) {
    // Worked example: folder, "/", date, " {", time, "}.csv". The end name drops ".csv", then adds
    // four spaces, the end date and " {time}.csv".
    const std::string start = tivrel::logStartName("/home/ewa/pomiary", "2009-03-14", "081502");
    EXPECT_EQ(start, "/home/ewa/pomiary/2009-03-14 {081502}.csv");
    EXPECT_EQ(tivrel::logEndName(start, "2009-03-14", "093047"),
              "/home/ewa/pomiary/2009-03-14 {081502}    2009-03-14 {093047}.csv");
}

TEST(LogNames, OnlyTheDatePartIsMadeSafe) {
    // The folder keeps its colon: only the start and end dates go through the replacement, turning
    // "03/14/09" into "03-14-09".
    const std::string start = tivrel::logStartName("/srv/a:b", "03/14/09", "235930");
    EXPECT_EQ(start, "/srv/a:b/03-14-09 {235930}.csv");
    EXPECT_EQ(tivrel::logEndName(start, "03/15/09", "000105"),
              "/srv/a:b/03-14-09 {235930}    03-15-09 {000105}.csv");
}

} // namespace
