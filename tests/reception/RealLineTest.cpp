// Frames reaching the connected window the way a serial line hands them over: in pieces of any
// size, at the line's own rate, back to back, and after damage. Every intact frame must be taken
// once and go through every step: shown, its settings copied, its clock minute remembered.

#include "serial/ComPort.h"
#include "tests/support/window/ConnectedWindow.h"
#include "widgets/SpinEdit.h"
#include "widgets/Switch.h"

#include <QFile>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <random>

namespace tivrel::test {
namespace {

using Kind = Delivery::Kind;

const std::size_t frameBytes = numberedFrame(100).wire().size();

std::vector<std::string> numbers(int first, int last) {
    std::vector<std::string> all;
    for (int n = first; n <= last; ++n)
        all.push_back(std::to_string(n));
    return all;
}

class RealLine : public ConnectedWindow {
protected:
    void SetUp() override {
        ConnectedWindow::SetUp();
        passStartUpLine();
        // The window's own steps, and a note of which frame went through them.
        form->Reception.setValidFrameSteps([this](Frame& frame) {
            form->HandleValidFrame();
            handled.push_back(frame[8]);
        });
    }

    // The last frame went through every step: shown, its brightness copied into field 1.
    void expectShownLast(int n) {
        const Lines frame = linesOf(numberedFrame(n));
        EXPECT_TRUE(form->FrameValid);
        EXPECT_EQ(form->Label7->text().toStdString(),
                  frame[0].substr(0, 1) + "." + frame[0].substr(2));
        EXPECT_EQ(form->SettingsFields[1], std::to_string(n));
        EXPECT_EQ(form->Memo.text(), "");
    }

    std::vector<std::string> handled;
};

TEST_F(RealLine, EveryFrameIsTakenOnceInWhateverPiecesEachEventBrings) {
    struct Case {
        const char* name;
        Delivery delivery;
    };
    const Case cases[] = {
        {"one byte per receive event", {Kind::Byte, 1, 1, "byte"}},
        {"random pieces of 1 to 64 bytes", {Kind::Random, 1, 64, "random"}},
        {"whole lines", {Kind::Lines, 1, 1, "lines"}},
        {"whole frames", {Kind::Fixed, 1, 1, "frames"}},
        {"several frames in one event", {Kind::Fixed, 3, 3, "3 frames"}},
    };
    int next = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handled.clear();
        const int first = next;
        next += 6;
        const std::string bytes = numberedFramesOnWire(first, next - 1);
        const int eventsBefore = receiveEvents;
        std::vector<std::size_t> pieces = pieceSizes(bytes, c.delivery, 7);
        if (c.delivery.kind == Kind::Fixed) // whole frames, `size` of them a piece
            pieces.assign(6 / c.delivery.size, c.delivery.size * frameBytes);
        deliverPieceByPiece(bytes, pieces);
        EXPECT_EQ(receiveEvents - eventsBefore, static_cast<int>(pieces.size()));
        EXPECT_EQ(handled, numbers(first, next - 1));
        expectShownLast(next - 1);
    }
}

TEST_F(RealLine, FramesBackToBackAtTheLineRateAreAllTaken) {
    const Delivery deliveries[] = {
        {Kind::Byte, 1, 1, "one byte at a time"},
        {Kind::Fixed, 8, 8, "8-byte pieces of a UART's FIFO"},
        {Kind::Random, 1, 16, "random pieces of 1 to 16 bytes"},
        {Kind::Random, 1, 64, "random pieces of 1 to 64 bytes"},
        {Kind::Lines, 1, 1, "whole lines"},
    };
    int next = 100;
    std::uint32_t seed = 1;
    for (const Delivery& delivery : deliveries) {
        SCOPED_TRACE(delivery.name);
        handled.clear();
        const int first = next;
        next += 20;
        deliverOnTheLine(numberedFramesOnWire(first, next - 1), delivery, seed++);
        EXPECT_EQ(handled, numbers(first, next - 1));
        expectShownLast(next - 1);
    }
}

std::string randomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i)
        bytes += static_cast<char>(byte(random));
    return bytes;
}

TEST_F(RealLine, NoFrameThatStartsAfterDamageIsLost) {
    // Damage between frame n and frame n + 1; each ends with a line break, after which the
    // next frame starts.
    std::string lostCr = numberedFrame(900).wire();
    lostCr.erase(lostCr.find("\r\n", 10), 1);
    std::string lostLf = numberedFrame(901).wire();
    lostLf.erase(lostLf.find("\r\n", 10) + 1, 1);
    std::string flipped = numberedFrame(902).wire();
    flipped[1] = 'Z'; // the comma of the pH: a byte that the validation looks at
    struct Case {
        const char* name;
        std::string damage;
    };
    const Case cases[] = {
        {"a noise line", "noise\r\n"},
        {"a lost CR", lostCr},
        {"a lost LF", lostLf},
        {"a flipped byte", flipped},
        {"a burst of random bytes with NULs", randomBytes(400, 3) + "\r\n"},
        {"a partial frame", numberedFrame(903).wire().substr(0, 18)},
        {"the markers of a partial frame", numberedFrame(904).wire().substr(17)},
    };
    int next = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handled.clear();
        const int first = next;
        next += 4;
        const std::string bytes = numberedFramesOnWire(first, first) + c.damage +
                                  numberedFramesOnWire(first + 1, next - 1);
        deliverOnTheLine(bytes, {Kind::Random, 1, 16, "random 1-16"},
                         static_cast<std::uint32_t>(next));
        EXPECT_EQ(handled, numbers(first, next - 1));
        expectShownLast(next - 1);
    }
}

TEST_F(RealLine, FetchWorksUntilTheNextFrameIsTakenAndNeverAfterTheDeviceIsGone) {
    deliverOnTheLine(numberedFramesOnWire(140, 140), {Kind::Random, 1, 16, "random"});
    // Half of the next frame, with other settings: the fetch still takes frame 140's.
    Lines other = linesOf(numberedFrame(141));
    other[1] = "5,00";
    deliverOnTheLine(onWire(other).substr(0, 20), {Kind::Byte, 1, 1, "byte"});
    form->RxSpinEdit7->setValue(5.5);
    clickFetch();
    EXPECT_EQ(form->RxSpinEdit7->text(), "6,90");

    // Switched off and on again: the frame came from a connection that is over.
    QTest::mouseClick(form->RxSwitch1, Qt::LeftButton, {}, QPoint(24, 14));
    ASSERT_FALSE(form->ComPort->isOpen());
    EXPECT_FALSE(form->FrameValid);
    QTest::mouseClick(form->RxSwitch1, Qt::LeftButton, {}, QPoint(24, 14));
    ASSERT_TRUE(form->ComPort->isOpen());
    form->RxSpinEdit7->setValue(5.5);
    clickFetch();
    EXPECT_EQ(form->RxSpinEdit7->text(), "5,50");
}

TEST_F(RealLine, ASettingsLoadInTheMiddleOfAFrameCostsOnlyThatFrame) {
    // A file whose last two lines are end markers must never pass for a frame.
    const std::string path = folderPath() + "/markers.tvr";
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("100\r\n10\r\n7\r\n10\r\n6\r\n90\r\n20\r\n0\r\n*\r\n*\r\n");
    }
    desktop.openAnswers = {QString::fromStdString(path)};
    deliverOnTheLine(numberedFrame(150).wire().substr(0, 22), {Kind::Lines, 1, 1, "lines"});
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(form->Memo.text(), "");
    deliverOnTheLine(numberedFrame(150).wire().substr(22) + numberedFramesOnWire(151, 152),
                     {Kind::Random, 1, 16, "random"});
    EXPECT_EQ(handled, numbers(151, 152));
    expectShownLast(152);
    EXPECT_EQ(form->SettingsFields[9], "*") << "the file's lines are still loaded into the fields";
}

} // namespace
} // namespace tivrel::test
