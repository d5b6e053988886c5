#pragma once

#include "tests/support/LineWriter.h"
#include "tests/support/Pty.h"
#include "tests/support/window/LogWindowFixture.h"
#include "tests/support/window/WindowFixture.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tivrel::test {

// A window whose device is a pseudo-terminal: bytes reach the real receive event in one piece,
// piece by piece, or in the pieces and at the pace a real line hands them over. `Base` is the
// window fixture it builds on: a plain window, or a log window with its clock.
template <typename Base> class BasicPtyWindow : public Base {
protected:
    // Shows the window with the pseudo-terminal in its state file, counts its receive events and
    // connects it by a click on its switch; true when it was exposed and the port is open.
    bool connectToPty() {
        TForm1& window = this->createShownWithPort(pty.slavePath());
        const bool exposed = this->exposed();
        this->countReceiveEvents();
        this->clickSwitch();
        return exposed && window.ComPort->isOpen();
    }

    // Writes the bytes on the device side in one go; they reach the window in one receive event.
    void deliver(const std::string& bytes) { this->deliverInOneEvent(pty, bytes); }

    // Writes each piece only once the window has handled the one before, so every piece comes
    // in a receive event of its own.
    void deliverPieceByPiece(const std::string& bytes, const std::vector<std::size_t>& pieces) {
        std::size_t at = 0;
        for (const std::size_t piece : pieces) {
            const std::string part = bytes.substr(at, piece);
            at += piece;
            const long target = this->bytesHandled + this->handledCount(part);
            pty.write(part);
            ASSERT_TRUE(this->waitFor([&] { return this->bytesHandled >= target; }))
                << "handled " << this->bytesHandled << " of " << target << " bytes";
        }
    }

    // Writes the bytes as a serial line does, at 1920 characters a second in the delivery's
    // pieces, and waits until the window has handled them all.
    void deliverOnTheLine(const std::string& bytes, const Delivery& delivery,
                          std::uint32_t seed = 1) {
        const long target = this->bytesHandled + this->handledCount(bytes);
        const LineWriter line(pty.masterFd(), bytes, pieceSizes(bytes, delivery, seed));
        // Ten times what the line needs and ten seconds more: only a stuck window reaches it.
        const int limit =
            10'000 + static_cast<int>(10'000 * static_cast<double>(bytes.size()) / kLineRate);
        ASSERT_TRUE(
            this->waitFor([&] { return line.done() && this->bytesHandled >= target; }, limit))
            << "written " << line.written() << " of " << bytes.size() << ", handled "
            << this->bytesHandled << " of " << target << " bytes (" << delivery.name << ")";
    }

    Pty pty;
};

// A log window, with its clock and fixed date formats, whose device is a pseudo-terminal.
class PtyLogWindow : public BasicPtyWindow<LogWindowFixture> {
protected:
    // The window, shown and connected by a click on its switch.
    TForm1& createConnected() {
        EXPECT_TRUE(connectToPty());
        return *form;
    }
};

} // namespace tivrel::test
