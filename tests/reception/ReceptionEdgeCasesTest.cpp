// How the connected window cuts the received stream into frames: bytes go in on the device side
// of a pseudo-terminal, one receive event per delivery, and the window's buffer, last frame,
// flag, settings fields and labels tell what it took. A frame ends at its two end markers. No case
// may raise a message box (the fixture checks that after every test).

#include "tests/support/window/ConnectedWindow.h"

#include <QDateTime>
#include <QLabel>

namespace tivrel::test {
namespace {

Lines firstLines(const Lines& lines, std::size_t count) {
    return Lines(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(count));
}

Lines linesFrom(const Lines& lines, std::size_t first) {
    return Lines(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end());
}

// A shown frame as it stays in LastFrame: the display step turned the comma of line 0 into a
// point.
Lines shown(Lines lines) {
    lines[0][1] = '.';
    return lines;
}

const Lines kFrameA = linesOf(DeviceFrame{.ph = "6,50"});
const Lines kFrameB = linesOf(DeviceFrame{.ph = "7,77",
                                          .phMinimum = "6,80",
                                          .phMaximum = "7,20",
                                          .ppm = "5,2",
                                          .kh = "9",
                                          .alarmMargin = "25",
                                          .o2 = "0",
                                          .co2 = "1",
                                          .brightness = "55",
                                          .contrast = "12"});
const Lines kFrameC = linesOf(DeviceFrame{.ph = "7,33",
                                          .phMinimum = "6,70",
                                          .phMaximum = "7,30",
                                          .ppm = "5,2",
                                          .kh = "7",
                                          .alarmMargin = "15",
                                          .o2 = "0",
                                          .brightness = "60",
                                          .contrast = "20"});

class ReceptionInWindow : public ConnectedWindow {
protected:
    Lines lastFrame() const { return Lines(form->LastFrame.begin(), form->LastFrame.end()); }
    QString ph() const { return form->Label7->text(); }

    // The clock as the window's clock tick would set it: the desktop's time and the minute the
    // log compares.
    void setMinute(int minute) {
        desktop.clock = QDateTime(QDate(2024, 5, 6), QTime(12, minute, 56));
        form->ClockMinute = std::to_string(minute);
    }
};

TEST_F(ReceptionInWindow, FirstFrameAfterStartUpIsShownBehindTheEmptyLine) {
    deliverFrame(kFrameA);
    // The empty line and the frame's first eleven lines made twelve lines without markers: an
    // invalid taking that dropped the empty line, before the frame ended at its markers.
    EXPECT_TRUE(form->FrameValid);
    EXPECT_EQ(lastFrame(), shown(kFrameA));
    EXPECT_EQ(form->Memo.text(), "");
    EXPECT_EQ(ph(), "6.50");
    EXPECT_EQ(form->SettingsFields[1], "100");
    EXPECT_EQ(form->Reception.framesTaken(), 2);
}

TEST_F(ReceptionInWindow, APartOfTheNextFrameTakesNothingAndLeavesTheFlag) {
    passStartUpLine();
    deliverFrame(kFrameA);
    ASSERT_TRUE(form->FrameValid);

    const std::string tenLines = onWire(firstLines(kFrameB, 10));
    deliver(tenLines);
    EXPECT_TRUE(form->FrameValid) << "a fetch must still work while the next frame comes";
    EXPECT_EQ(lastFrame(), shown(kFrameA));
    EXPECT_EQ(form->Memo.text(), tenLines);

    // The first marker, and the second before its line break is whole, end nothing yet.
    for (const char* piece : {"*", "\r\n*", "\r"}) {
        deliver(piece);
        EXPECT_TRUE(form->FrameValid) << piece;
        EXPECT_EQ(lastFrame(), shown(kFrameA)) << piece;
        EXPECT_EQ(ph(), "6.50");
    }
    deliver("\n");
    EXPECT_TRUE(form->FrameValid);
    EXPECT_EQ(lastFrame(), shown(kFrameB));
    EXPECT_EQ(ph(), "7.77");
    EXPECT_EQ(form->Memo.text(), "");
}

TEST_F(ReceptionInWindow, TheStartOfTheNextFrameInTheSameEventIsKept) {
    passStartUpLine();
    deliver(onWire(firstLines(kFrameA, 6)));
    deliver(onWire(linesFrom(kFrameA, 6)) + onWire(firstLines(kFrameB, 5)));
    EXPECT_TRUE(form->FrameValid);
    EXPECT_EQ(lastFrame(), shown(kFrameA));
    EXPECT_EQ(ph(), "6.50");
    EXPECT_EQ(form->Memo.text(), onWire(firstLines(kFrameB, 5)));

    deliver(onWire(linesFrom(kFrameB, 5)));
    EXPECT_TRUE(form->FrameValid);
    EXPECT_EQ(lastFrame(), shown(kFrameB));
    EXPECT_EQ(ph(), "7.77");

    // Several frames in one event are each handled, in order: the last one stays shown, and
    // every one of them went through the steps.
    const long handledBefore = form->Reception.validFramesHandled();
    deliver(onWire(kFrameC) + onWire(kFrameA) + onWire(kFrameB) + onWire(firstLines(kFrameC, 2)));
    EXPECT_EQ(form->Reception.validFramesHandled(), handledBefore + 3);
    EXPECT_EQ(lastFrame(), shown(kFrameB));
    EXPECT_EQ(form->Memo.text(), onWire(firstLines(kFrameC, 2)));
}

TEST_F(ReceptionInWindow, APointInsteadOfTheCommaMakesTheFrameInvalid) {
    passStartUpLine();
    deliverFrame(kFrameA);
    Lines broken = kFrameB;
    broken[0] = "7.05";
    deliverFrame(broken);
    EXPECT_FALSE(form->FrameValid);
    EXPECT_EQ(lastFrame(), broken);
    EXPECT_EQ(ph(), "6.50");
    EXPECT_EQ(form->Label8->text(), "6,90");
    EXPECT_EQ(form->SettingsFields[1], "100"); // frame A's brightness, not B's
    EXPECT_EQ(form->Memo.text(), "");
}

TEST_F(ReceptionInWindow, LinesEndedByLfAloneOnlyWrapAndAreTakenAsInvalidFrames) {
    passStartUpLine();
    const std::string lfFrame = onWire(kFrameA, "\n");
    ASSERT_EQ(lfFrame.size(), 40u);
    // Two such frames are one line of 80 characters: eleven whole wrapped lines and a rest,
    // so nothing is taken yet.
    deliver(lfFrame);
    deliver(lfFrame);
    EXPECT_TRUE(form->FrameValid);
    EXPECT_EQ(form->Memo.text(), lfFrame + lfFrame);

    // 120 characters: seventeen whole wrapped lines, each past the eleventh a taking of the
    // twelve before it that drops only the oldest.
    deliver(lfFrame);
    const std::string all = lfFrame + lfFrame + lfFrame;
    EXPECT_FALSE(form->FrameValid);
    EXPECT_EQ(form->Reception.framesTaken(), 2 + 6);
    EXPECT_EQ(form->LastFrame[0], all.substr(5 * 7, 7));
    EXPECT_EQ(form->LastFrame[11], all.substr(16 * 7, 7));
    EXPECT_EQ(form->Memo.text(), all.substr(6 * 7));
    EXPECT_EQ(ph(), "7.05"); // the start-up frame's

    // The rest has no line end, so it glues itself to the next frame's first line; the frame
    // after that one is shown.
    deliverFrame(kFrameC);
    EXPECT_FALSE(form->FrameValid);
    deliverFrame(kFrameB);
    EXPECT_TRUE(form->FrameValid);
    EXPECT_EQ(ph(), "7.77");
}

TEST_F(ReceptionInWindow, AnEmptyBrightnessOrContrastLineStillMakesAValidFrame) {
    passStartUpLine();
    struct Case {
        std::size_t line;
        std::size_t field;
    };
    for (const Case c : {Case{8, 1}, Case{9, 2}}) {
        SCOPED_TRACE("line " + std::to_string(c.line));
        Lines lines = kFrameA;
        lines[c.line] = "";
        deliverFrame(lines);
        EXPECT_TRUE(form->FrameValid);
        EXPECT_TRUE(form->Label7->isVisibleTo(form.get()));
        EXPECT_EQ(form->SettingsFields[c.field], "");
        EXPECT_EQ(form->SettingsFields[3 - c.field], c.field == 1 ? "10" : "100");
    }
}

TEST_F(ReceptionInWindow, AnEmptyKhLineEndsTheEventInTheDisplayButTheBufferIsEmptied) {
    passStartUpLine();
    setMinute(34);
    deliverFrame(kFrameA);
    ASSERT_TRUE(form->FrameValid);
    EXPECT_EQ(form->LastFrameMinute, "34");
    const tivrel::SettingsFields fieldsOfA = form->SettingsFields;

    setMinute(35);
    Lines noKh = kFrameB;
    noKh[4] = "";
    deliverFrame(noKh);
    EXPECT_FALSE(form->FrameValid);
    EXPECT_EQ(lastFrame(), shown(noKh));
    // Shown up to the ppm; KH, the alarm limits and the pictures are frame A's.
    EXPECT_EQ(ph(), "7.77");
    EXPECT_EQ(form->Label8->text(), "6,80");
    EXPECT_EQ(form->Label9->text(), "7,20");
    EXPECT_EQ(form->Label11->text(), "05,2");
    EXPECT_EQ(form->Label12->text(), "08");
    EXPECT_EQ(form->Label17->text(), "6,70");
    EXPECT_EQ(form->Label23->text(), "7,30");
    EXPECT_TRUE(form->Image2->isVisibleTo(form.get()));
    EXPECT_FALSE(form->Image1->isVisibleTo(form.get()));
    EXPECT_EQ(form->SettingsFields, fieldsOfA);
    EXPECT_EQ(form->LastFrameMinute, "34");
    EXPECT_EQ(form->Memo.text(), "");

    Lines invalid = kFrameC;
    invalid[11] = "#";
    deliverFrame(invalid);
    EXPECT_FALSE(form->FrameValid);
    EXPECT_EQ(form->LastFrameMinute, "34");

    deliverFrame(kFrameC);
    EXPECT_TRUE(form->FrameValid);
    EXPECT_EQ(ph(), "7.33");
    EXPECT_EQ(form->Label12->text(), "07");
    EXPECT_EQ(form->SettingsFields[1], "60");
    EXPECT_EQ(form->LastFrameMinute, "35");
}

TEST_F(ReceptionInWindow, LinesAfterTheMarkersWaitForTheNextFrame) {
    passStartUpLine();
    deliver(onWire(kFrameA) + "x\r\n7,99\r\nz\r\n");
    EXPECT_TRUE(form->FrameValid);
    EXPECT_EQ(lastFrame(), shown(kFrameA));
    EXPECT_EQ(form->Memo.text(), "x\r\n7,99\r\nz\r\n");

    // In front of frame B they make fifteen lines: three invalid takings drop them one by one,
    // and B itself ends at its markers.
    deliverFrame(kFrameB);
    EXPECT_TRUE(form->FrameValid);
    EXPECT_EQ(lastFrame(), shown(kFrameB));
    EXPECT_EQ(form->Memo.text(), "");
}

TEST_F(ReceptionInWindow, NulBytesInsideAFrameAreDropped) {
    passStartUpLine();
    std::string withNuls;
    for (char c : onWire(kFrameB)) {
        withNuls += c;
        withNuls += '\0';
    }
    deliver(withNuls);
    EXPECT_TRUE(form->FrameValid);
    EXPECT_EQ(lastFrame(), shown(kFrameB));
    EXPECT_EQ(ph(), "7.77");
    EXPECT_EQ(form->SettingsFields[1], "55");
}

} // namespace
} // namespace tivrel::test
