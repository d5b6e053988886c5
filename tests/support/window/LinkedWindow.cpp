/*
 * Sets up and drives windows whose port is a device link in the test's folder. SetUp plugs the
 * link in, shows a window whose state file names the link and requires it exposed; TearDown checks
 * the boxes shown, then drops the window before the link. The helpers click the switch, or write
 * frames and wait on what the window shows.
 */
#include "tests/support/window/LinkedWindow.h"

#include "serial/ComPort.h"
#include "tests/support/DeviceFrame.h"
#include "widgets/Switch.h"

#include <QLabel>
#include <QTest>

namespace tivrel::test {

void LinkedWindow::SetUp() {
    // Pauses the window asks for are only counted, so the tests never sleep through them.
    desktop.realPauses = false;
    link = std::make_unique<DeviceLink>(folderPath() + "/tivrel7-link");
    link->plugIn();
    createShownWithPort(link->path());
    ASSERT_TRUE(exposed());
}

void LinkedWindow::TearDown() {
    expectOnlyTheExpectedBoxes();
    // The window goes before the link it reads from.
    form.reset();
    link.reset();
}

void LinkedWindow::connectByClick() {
    clickSwitch();
    ASSERT_TRUE(form->ComPort->isOpen());
    ASSERT_TRUE(form->RxSwitch1->isOn());
}

void LinkedWindow::expectFrameShown(const std::string& ph) {
    ASSERT_NE(link->device(), nullptr);
    std::string shown = ph;
    // The pH shows with a point for its comma: "7,05" reads "7.05". Index 1 holds the comma only
    // when one digit comes before it.
    shown[1] = '.';
    const std::string frame = DeviceFrame{.ph = ph}.wire();
    // At most three writes. Each waits up to three seconds for the valid-frame count to rise above
    // its value before that write.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const long before = form->Reception.validFramesHandled();
        link->device()->write(frame);
        if (waitFor([&] { return form->Reception.validFramesHandled() > before; }, 3000))
            break;
    }
    EXPECT_TRUE(form->FrameValid);
    EXPECT_EQ(form->Label7->text(), QString::fromStdString(shown));
    EXPECT_TRUE(form->Label7->isVisible());
}

bool LinkedWindow::waitForConnected(bool connected, int ms) {
    return waitFor(
        [&] {
            // Both the switch and the port must agree with the state asked for.
            return form->RxSwitch1->isOn() == connected && form->ComPort->isOpen() == connected;
        },
        ms);
}

} // namespace tivrel::test
