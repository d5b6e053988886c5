/*
 * Plugs in a device link, writes a state file naming it, then creates and shows the window, with
 * pauses not real. Tests connect by clicking the switch, wait for switch and port to agree, and
 * check that a frame written by the device shows its pH. TearDown requires no messages and exactly
 * the expected errors.
 */
#include "tests/connection/LinkedWindow.h"

#include "serial/ComPort.h"
#include "widgets/Switch.h"

#include <QLabel>
#include <QTest>

namespace tivrel::test {

void LinkedWindow::SetUp() {
    desktop.realPauses = false;
    link = std::make_unique<DeviceLink>(folderPath() + "/tivrel7-link");
    link->plugIn();
    writeState(link->path() + "\r\n10\r\n20\r\n345\r\n620\r\n");
    TForm1& window = create();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
}

void LinkedWindow::TearDown() {
    EXPECT_EQ(desktop.messages, QStringList());
    EXPECT_EQ(desktop.errors, expectedErrors);
    // The window is destroyed before the link it may still hold open.
    form.reset();
    link.reset();
}

void LinkedWindow::clickSwitch() {
    QTest::mouseClick(form->RxSwitch1, Qt::LeftButton, {}, QPoint(24, 14));
}

void LinkedWindow::connectByClick() {
    clickSwitch();
    ASSERT_TRUE(form->ComPort->isOpen());
    ASSERT_TRUE(form->RxSwitch1->isOn());
}

void LinkedWindow::expectFrameShown(const std::string& ph) {
    ASSERT_NE(link->device(), nullptr);
    std::string shown = ph;
    // For example, "6,95" is expected on screen as "6.95".
    shown[1] = '.';
    const std::string frame =
        ph + "\r\n6,90\r\n7,10\r\n12,5\r\n8\r\n20\r\n1\r\n0\r\n100\r\n10\r\n*\r\n*\r\n";
    // Writes the frame up to three times, each try waiting at most 3000 ms for the valid-frame
    // count to pass its value before that write.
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
            return form->RxSwitch1->isOn() == connected && form->ComPort->isOpen() == connected;
        },
        ms);
}

} // namespace tivrel::test
