// With one frame a second and logging on, the CSV log gets one row a minute however the line
// hands the frames over: a byte at a time, in pieces of any size at any phase, line by line,
// frame by frame or several frames in one piece. The window's clock is moved by the test.
#include "tests/support/window/PtyWindow.h"

#include <QCheckBox>
#include <QTest>
#include <map>
#include <string>
#include <vector>

using tivrel::test::Delivery;
using tivrel::test::PtyLogWindow;

namespace {

using Kind = Delivery::Kind;

struct DeliveryCase {
    const char* name;
    Delivery delivery;
    bool minuteInOneWrite; // the frames of a minute in one piece, at its first frame's moment
};
void PrintTo(const DeliveryCase& c, std::ostream* out) {
    *out << c.name;
}

const DeliveryCase kDeliveries[] = {
    {"Bytes", {Kind::Byte, 1, 1, "bytes"}, false},
    {"EightBytePieces", {Kind::Fixed, 8, 8, "8-byte pieces"}, false},
    {"RandomPiecesUpTo16", {Kind::Random, 1, 16, "random 1-16"}, false},
    {"RandomPiecesUpTo64", {Kind::Random, 1, 64, "random 1-64"}, false},
    {"Lines", {Kind::Lines, 1, 1, "lines"}, false},
    {"WholeFrames", {Kind::Whole, 1, 1, "whole frames"}, false},
    {"SeveralFramesInOneWrite", {Kind::Whole, 1, 1, "several frames"}, true},
};

// The seconds the frames come at, grouped by clock minute: minutes begin and end with a frame,
// hold one or several, and 08:19 holds none.
const std::vector<std::vector<const char*>> kMinutes{
    {"2024-05-20 08:15:58", "2024-05-20 08:15:59"},
    {"2024-05-20 08:16:00", "2024-05-20 08:16:01", "2024-05-20 08:16:59"},
    {"2024-05-20 08:17:00"},
    {"2024-05-20 08:18:30", "2024-05-20 08:18:31"},
    {"2024-05-20 08:20:00"},
};

// Frame n: its pH and ppm lines tell it apart in a row.
std::string frameText(int n) {
    const std::string digit = std::to_string(n);
    return tivrel::test::DeviceFrame{.ph = "7,1" + digit, .ppm = "1" + digit + ",5", .kh = "7"}
        .wire();
}
std::string rowOf(const std::string& time, int n) {
    const std::string digit = std::to_string(n);
    return time + ";7,1" + digit + ";6,90;7,10;1" + digit + ",5;7;20;on;off\r\n";
}

class LogDelivery : public PtyLogWindow, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(LogDelivery, OneRowAMinuteHoldingTheMinutesFirstFrame) {
    const DeliveryCase& c = GetParam();
    TForm1& window = createConnected();
    at(kMinutes[0][0]);
    QTest::mouseClick(window.CheckBox1, Qt::LeftButton);
    ASSERT_TRUE(window.CheckBox1->isChecked());

    int frames = 0;
    std::uint32_t seed = 0;
    for (const std::vector<const char*>& minute : kMinutes) {
        // What the line hands over at once, each at its first frame's moment.
        std::vector<std::pair<const char*, std::string>> writes;
        for (const char* moment : minute) {
            if (c.minuteInOneWrite && !writes.empty())
                writes.back().second += frameText(frames++);
            else
                writes.emplace_back(moment, frameText(frames++));
        }
        for (const auto& [moment, bytes] : writes) {
            SCOPED_TRACE(moment);
            at(moment);
            const long validBefore = window.Reception.validFramesHandled();
            ASSERT_NO_FATAL_FAILURE(deliverOnTheLine(bytes, c.delivery, ++seed));
            EXPECT_EQ(window.Reception.validFramesHandled() - validBefore,
                      static_cast<long>(bytes.size() / frameText(0).size()));
            EXPECT_TRUE(window.FrameValid);
            EXPECT_EQ(window.Memo.text(), "");
        }
    }
    // The start-up line's one invalid taking, then every frame once.
    EXPECT_EQ(window.Reception.framesTaken(), frames + 1);
    EXPECT_EQ(window.Reception.validFramesHandled(), frames);

    const std::string log = "Time;PH;PHmin;PHmax;PPM;KH;Alarm;OUT O2;OUT CO2\r\n" +
                            rowOf("08:15:58", 0) + rowOf("08:16", 2) + rowOf("08:17", 5) +
                            rowOf("08:18", 6) + rowOf("08:20", 8);
    EXPECT_EQ(logFiles(), (std::map<std::string, std::string>{{"2024-05-20 {081558}.csv", log}}));
    EXPECT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Deliveries, LogDelivery, ::testing::ValuesIn(kDeliveries),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
