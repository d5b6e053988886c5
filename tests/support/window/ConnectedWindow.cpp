/*
 * Sets up each test with a window connected to a pseudo-terminal, pauses not waited for, and
 * checks afterwards that only expected message boxes appeared.
 */
#include "tests/support/window/ConnectedWindow.h"

#include <QTest>
#include <QToolButton>

namespace tivrel::test {

void ConnectedWindow::SetUp() {
    desktop.realPauses = false;
    ASSERT_TRUE(connectToPty());
}

void ConnectedWindow::TearDown() {
    expectOnlyTheExpectedBoxes();
    form.reset(); // while its device is still there
}

void ConnectedWindow::passStartUpLine() {
    deliverFrame(DeviceFrame{});
    // An ASSERT here only leaves this helper.
    ASSERT_TRUE(form->FrameValid);
    ASSERT_EQ(form->Memo.text(), "");
}

void ConnectedWindow::clickFetch() {
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
}

} // namespace tivrel::test
