// The log driven by the real receive event: frames written to a pseudo-terminal in pieces at the
// line's rate, the check box clicked, a full disk in between.
#include "tests/support/FailingLogFiles.h"
#include "tests/support/window/PtyWindow.h"

#include <QLabel>
#include <QTest>

using tivrel::test::Delivery;
using tivrel::test::FailingLogFiles;
using tivrel::test::PtyLogWindow;

namespace {

const std::string kHeader = "Time;PH;PHmin;PHmax;PPM;KH;Alarm;OUT O2;OUT CO2\r\n";
const Delivery kPieces{Delivery::Kind::Random, 1, 16, "random 1-16"};

class LogReception : public PtyLogWindow {
protected:
    LogReception() { desktop.logFiles = &files; }

    // Sends one frame whose ppm line tells it apart; it must be taken, alone and whole.
    void send(const std::string& ppm) {
        const long takenBefore = form->Reception.framesTaken();
        ASSERT_NO_FATAL_FAILURE(deliverOnTheLine(frameText(ppm), kPieces));
        EXPECT_EQ(form->Reception.framesTaken(), takenBefore + 1);
        EXPECT_EQ(form->LastFrame[3], ppm);
        EXPECT_EQ(form->Memo.text(), "");
    }
    // The buffer starts with an empty line. With the first frame's lines up to its first end
    // marker it makes twelve lines that end no frame: an invalid taking, which drops the empty
    // line, and the second marker then ends the frame, which is taken valid.
    void sendFirstFrame() {
        ASSERT_NO_FATAL_FAILURE(deliverOnTheLine(frameText("0"), kPieces));
        EXPECT_EQ(form->Reception.framesTaken(), 2);
        EXPECT_EQ(form->Reception.validFramesHandled(), 1);
        EXPECT_TRUE(form->FrameValid);
        EXPECT_EQ(form->LastFrame[3], "0");
        EXPECT_EQ(form->Memo.text(), "");
    }
    static std::string frameText(const std::string& ppm) {
        return tivrel::test::DeviceFrame{.ppm = ppm, .kh = "7"}.wire();
    }

    FailingLogFiles files;
};

TEST_F(LogReception, RowsFollowTheFramesAndAFullDiskIsToldAndLosesNoRow) {
    TForm1& window = createConnected();
    ASSERT_NO_FATAL_FAILURE(sendFirstFrame());
    EXPECT_EQ(logFiles(), (std::map<std::string, std::string>{})) << "logging is not on yet";
    at("2009-03-14 08:15:02");
    QTest::mouseClick(window.CheckBox1, Qt::LeftButton);
    ASSERT_TRUE(window.CheckBox1->isChecked());
    EXPECT_EQ(desktop.pausedMilliseconds, 300 + 600); // the connect's pause and the box's

    send("15,1");
    EXPECT_TRUE(window.FrameValid);
    EXPECT_EQ(window.Label7->text(), QStringLiteral("7.05"));
    const std::string start = "2009-03-14 {081502}.csv";
    const std::string first = kHeader + "08:15:02;7,05;6,90;7,10;15,1;7;20;on;off\r\n";
    EXPECT_EQ(logFiles(), (std::map<std::string, std::string>{{start, first}}));

    at("2009-03-14 08:16:00");
    files.failAppend = 101;
    send("15,2");
    EXPECT_TRUE(window.FrameValid) << "a row that waits does not make the frame invalid";
    EXPECT_TRUE(window.Reception.lastFailure().empty());
    EXPECT_EQ(window.LastFrameMinute, "16");
    ASSERT_EQ(desktop.notifications.size(), 1) << "told at the failing frame";
    EXPECT_TRUE(desktop.notifications[0].contains(QStringLiteral("Disk full")));
    EXPECT_TRUE(desktop.errors.isEmpty()) << "no box while receiving";
    EXPECT_EQ(logFiles(), (std::map<std::string, std::string>{{start, first}}));

    files.failAppend.reset();
    at("2009-03-14 08:17:30");
    send("15,3");
    EXPECT_TRUE(window.FrameValid);
    EXPECT_EQ(logFiles().at(start), first + "08:16;7,05;6,90;7,10;15,2;7;20;on;off\r\n" +
                                        "08:17;7,05;6,90;7,10;15,3;7;20;on;off\r\n");
    EXPECT_EQ(desktop.notifications.size(), 2) << "and told once that it works again";

    closeAt("2009-03-14 08:18:00");
    EXPECT_TRUE(desktop.errors.isEmpty());
    EXPECT_EQ(logFiles().count("2009-03-14 {081502}    2009-03-14 {081800}.csv"), 1u);
}

} // namespace
