/*
 * Builds frames and wire bytes for the reception tests and drives a real window connected to a
 * pseudo-terminal. SetUp writes the state file naming the terminal's slave path, creates and shows
 * the window, opens the port by clicking its switch, and then hooks rxChar to count receive events
 * and handled bytes. Each deliver method first counts the bytes it sends, less NULs, then writes
 * on the master side and waits until bytesHandled catches up. The methods differ only in how the
 * bytes are split across receive events. TearDown checks that no message box appeared and that the
 * errors are only those expected, and it does so before the form is destroyed.
 */
#include "tests/reception/ConnectedWindow.h"

#include "serial/ComPort.h"
#include "widgets/Switch.h"

#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <thread>

namespace tivrel::test {

// resize cuts anything past the eighth line and pads a shorter list with empty strings, so the
// result always has twelve lines.
Lines frameLines(const Lines& first8, const std::string& brightness, const std::string& contrast) {
    Lines lines = first8;
    lines.resize(8);
    lines.insert(lines.end(), {brightness, contrast, "*", "*"});
    return lines;
}

// {"7,05", "6,90"} gives "7,05\r\n6,90\r\n"; the last line is ended too.
std::string onWire(const Lines& lines, const std::string& lineEnd) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + lineEnd;
    return bytes;
}

Lines ordinaryFrame() {
    return frameLines({"7,05", "6,90", "7,10", "12,5", "8", "20", "1", "0"});
}

void ConnectedWindow::SetUp() {
    desktop.realPauses = false;
    // Written before create(), so the window reads the pseudo-terminal's path when it starts.
    writeState(pty.slavePath() + "\r\n10\r\n20\r\n345\r\n620\r\n");
    TForm1& window = create();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Clicking the switch opens the port; the later asserts rely on it being open.
    QTest::mouseClick(window.RxSwitch1, Qt::LeftButton, {}, QPoint(24, 14));
    ASSERT_TRUE(window.ComPort->isOpen());
    // Connected after the window's own handler, so it sees each event's outcome.
    QObject::connect(window.ComPort, &tivrel::ComPort::rxChar, &window, [this](int count) {
        ++receiveEvents;
        bytesHandled += count;
    });
}

void ConnectedWindow::TearDown() {
    EXPECT_EQ(desktop.messages, QStringList());
    EXPECT_EQ(desktop.errors, expectedErrors);
    form.reset(); // while its device is still there
}

void ConnectedWindow::countSent(const std::string& bytes) {
    // The port drops NUL bytes before the window sees them.
    bytesSent_ += static_cast<long>(bytes.size()) - std::count(bytes.begin(), bytes.end(), '\0');
}

void ConnectedWindow::deliver(const std::string& bytes) {
    countSent(bytes);
    const int eventsBefore = receiveEvents;
    pty.write(bytes);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ASSERT_TRUE(waitFor([&] { return allHandled(); }))
        << "handled " << bytesHandled << " of " << bytesSent_ << " bytes";
    // If the event loop ran while the bytes were still arriving, they would split across events
    // and the frame would not test one bulk read.
    ASSERT_EQ(receiveEvents, eventsBefore + 1) << "the bytes did not come in one receive event";
}

void ConnectedWindow::deliverPieceByPiece(const std::string& bytes,
                                          const std::vector<std::size_t>& pieces) {
    std::size_t at = 0;
    for (const std::size_t piece : pieces) {
        // The pieces are expected to add up to the byte count; substr shortens a piece that runs
        // past the end.
        const std::string part = bytes.substr(at, piece);
        at += piece;
        countSent(part);
        pty.write(part);
        ASSERT_TRUE(waitFor([&] { return allHandled(); }))
            << "handled " << bytesHandled << " of " << bytesSent_ << " bytes";
    }
}

void ConnectedWindow::deliverOnTheLine(const std::string& bytes, const Delivery& delivery,
                                       std::uint32_t seed) {
    countSent(bytes);
    LineWriter line(pty.masterFd(), bytes, pieceSizes(bytes, delivery, seed));
    // Allows four times the time the line itself needs, plus five seconds. With kLineRate 1920,
    // 1920 bytes give 5000 + 1000 * 4 = 9000 ms.
    const int generousMs = 5000 + static_cast<int>(bytes.size() * 1000 / kLineRate) * 4;
    ASSERT_TRUE(waitFor([&] { return line.done() && allHandled(); }, generousMs))
        << "written " << line.written() << " of " << bytes.size() << ", handled " << bytesHandled
        << " of " << bytesSent_ << " bytes";
}

void ConnectedWindow::passStartUpLine() {
    deliverFrame(ordinaryFrame());
    // FrameValid and an empty Memo confirm that the invalid taking left the window showing the
    // frame with its buffer empty.
    ASSERT_TRUE(form->FrameValid);
    ASSERT_EQ(form->Memo.text(), "");
}

void ConnectedWindow::clickFetch() {
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
}

} // namespace tivrel::test
