#pragma once

#include "serial/ComPort.h"
#include "tests/clocklog/LogWindowFixture.h"
#include "tests/support/LineWriter.h"
#include "tests/support/Pty.h"
#include "widgets/Switch.h"

#include <QTest>
#include <cstdint>
#include <string>

namespace tivrel::test {

// A log window whose device is a pseudo-terminal: frames reach the real receive event in the
// pieces and at the pace a real line hands them over.
class PtyLogWindow : public LogWindowFixture {
protected:
    // The window, shown and connected by a click on its switch.
    TForm1& createConnected() {
        writeState(pty.slavePath() + "\r\n10\r\n20\r\n345\r\n620\r\n");
        TForm1& window = createShown();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QObject::connect(window.ComPort, &ComPort::rxChar, &window,
                         [this](int count) { bytesHandled += count; });
        QTest::mouseClick(window.RxSwitch1, Qt::LeftButton, {}, QPoint(24, 14));
        EXPECT_TRUE(window.ComPort->isOpen());
        return window;
    }

    // Writes the bytes in the delivery's pieces at the line's rate and waits until the window's
    // receive events have handled all of them.
    void deliver(const std::string& bytes, const Delivery& delivery, std::uint32_t seed = 1) {
        const long target = bytesHandled + static_cast<long>(bytes.size());
        const LineWriter device(pty.masterFd(), bytes, pieceSizes(bytes, delivery, seed));
        // Ten times what the line needs and ten seconds more: only a stuck window reaches it.
        const int limit =
            10'000 + static_cast<int>(10'000 * static_cast<double>(bytes.size()) / kLineRate);
        ASSERT_TRUE(waitFor([&] { return bytesHandled >= target; }, limit))
            << "the window handled " << bytesHandled << " of " << target << " bytes ("
            << delivery.name << ")";
    }

    Pty pty;
    long bytesHandled = 0; // by the window's receive events, counted after each of them
};

} // namespace tivrel::test
