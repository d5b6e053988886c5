#pragma once

#include "app/TivrelMainForm.h"
#include "tests/support/DeviceFrame.h"
#include "tests/support/Pty.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/window/WindowFixture.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <string>

namespace tivrel::test {

// One long-lived window on the offscreen platform. A probe, hooked to the port after the
// window's own handler, sees the outcome of every receive event.
class StressWindow : public WindowFixture {
protected:
    void SetUp() override;
    // No message window or error box may have appeared, unless the test names the errors.
    void TearDown() override;

    TForm1& window() { return *form; }

    // Gives the window the device's path as the port buttons give it a name: a click on a port
    // button (which, as any act of the user on the connection, ends the watch for a lost
    // device), the port field's text, then the component takes the field's text.
    void pointAt(const Pty& device);
    void expectConnectedState(bool connected);

    // A valid frame is taken and shown: the flag is set and the pH shows with a point.
    void expectShown(Pty& device, const std::string& ph);
    // After abuse the buffer may hold a rest. The next frame is shown unless the rest ends
    // inside a line (which then glues itself to the frame's first line); the frame after it
    // is shown in any case.
    void expectFramesTakenAgain(Pty& device, const std::string& ph);

    // The most the buffer can hold after a receive event: eleven lines that end no frame and
    // the line being received.
    std::size_t bufferBound() const;

    long validFrames = 0;
    std::size_t largestBufferLeft = 0;
    std::function<void()> afterEachEvent; // runs in the probe, after the counts
};

} // namespace tivrel::test
