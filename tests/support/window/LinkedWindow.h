#pragma once

#include "app/TivrelMainForm.h"
#include "tests/support/DeviceLink.h"
#include "tests/support/window/WindowFixture.h"

#include <QStringList>
#include <memory>
#include <string>

namespace tivrel::test {

// A real window, shown on the offscreen platform, whose state file names a link in the test's
// folder: the device behind it can vanish and come back at the same path, as a USB adapter does
// behind its udev link. Every test ends without a message box, unless it names the errors it
// expects.
class LinkedWindow : public WindowFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The switch clicked on, the device plugged in: the window is connected.
    void connectByClick();
    // A valid frame with this pH line ("7,05") is written until the window has shown one (the
    // first after a reconnection may be glued to a rest of the last frame before the loss).
    void expectFrameShown(const std::string& ph);
    // Waits generously for the window to show itself connected, or disconnected, on its own.
    bool waitForConnected(bool connected, int ms = 5000);
    QString notices() const { return desktop.notifications.join(u'\n'); }

    std::unique_ptr<DeviceLink> link;
};

} // namespace tivrel::test
