#pragma once

#include "app/TivrelMainForm.h"
#include "tests/support/DeviceFrame.h"
#include "tests/support/window/PtyWindow.h"

#include <span>
#include <string>
#include <vector>

namespace tivrel::test {

using Lines = std::vector<std::string>;

// The frame's twelve lines, for a test that cuts or damages them.
inline Lines linesOf(const DeviceFrame& frame) {
    const Frame lines = frame.lines();
    return {lines.begin(), lines.end()};
}

// A real window, shown on the offscreen platform and connected through its switch to a
// pseudo-terminal that stands in for the device. Every test ends without a message box having
// appeared, unless it names the error it expects.
class ConnectedWindow : public BasicPtyWindow<WindowFixture> {
protected:
    void SetUp() override;
    void TearDown() override;

    void deliverFrame(const DeviceFrame& frame) { deliver(frame.wire()); }
    void deliverFrame(std::span<const std::string> lines) { deliver(onWire(lines)); }

    // The receive buffer starts with one empty line, which costs the first frame an invalid
    // taking before it is shown: a first frame leaves the window showing it, buffer empty.
    void passStartUpLine();

    void clickFetch();
};

} // namespace tivrel::test
