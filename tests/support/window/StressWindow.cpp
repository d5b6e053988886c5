#include "tests/support/window/StressWindow.h"

#include "core/link/Frame.h"
#include "serial/ComPort.h"
#include "tests/support/window/ControlStates.h"
#include "widgets/ClickLabel.h"
#include "widgets/SpinEdit.h"
#include "widgets/Switch.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <algorithm>

namespace tivrel::test {

void StressWindow::SetUp() {
    desktop.realPauses = false;
    createShownWithPort("COM1");
    ASSERT_TRUE(exposed());
    countReceiveEvents([this] {
        largestBufferLeft = std::max(largestBufferLeft, form->Memo.text().size());
        if (form->FrameValid)
            ++validFrames;
        if (afterEachEvent)
            afterEachEvent();
    });
}

void StressWindow::TearDown() {
    expectOnlyTheExpectedBoxes();
    form.reset();
}

void StressWindow::pointAt(const Pty& device) {
    QTest::mouseClick(window().SpeedButton18, Qt::LeftButton);
    window().Edit1->setText(QString::fromStdString(device.slavePath()));
    window().ComPort->setPortName(window().Edit1->text());
}

void StressWindow::expectConnectedState(bool connected) {
    TForm1& w = window();
    EXPECT_EQ(w.RxSwitch1->isOn(), connected);
    expectControlState(w, connected);
    if (!connected) {
        EXPECT_FALSE(w.Label7->isVisible());
    }
}

void StressWindow::expectShown(Pty& device, const std::string& ph) {
    const Frame frame = DeviceFrame{.ph = ph}.lines();
    ASSERT_NO_FATAL_FAILURE(deliverInOneEvent(device, onWire(frame)));
    EXPECT_TRUE(window().FrameValid);
    EXPECT_EQ(window().LastFrame, asShown(frame));
    EXPECT_EQ(window().Label7->text(), QString::fromStdString(asShown(frame)[0]));
    EXPECT_TRUE(window().Label7->isVisible());
    EXPECT_TRUE(window().Memo.text().empty())
        << "the buffer still holds " << window().Memo.text().size() << " bytes";
}

void StressWindow::expectFramesTakenAgain(Pty& device, const std::string& ph) {
    const std::string& rest = window().Memo.text();
    // A rest that ends inside a line glues itself to the next frame's first line.
    const bool restEndsItsLine = rest.empty() || rest.ends_with("\r\n");
    ASSERT_NO_FATAL_FAILURE(deliverInOneEvent(device, DeviceFrame{.ph = "6,66"}.wire()));
    // The frame ends at its markers, and what came before them goes with it.
    EXPECT_TRUE(window().Memo.text().empty())
        << "the buffer still holds " << window().Memo.text().size() << " bytes";
    if (restEndsItsLine) {
        EXPECT_TRUE(window().FrameValid) << "a frame that came after the damage was lost";
    }
    ASSERT_NO_FATAL_FAILURE(expectShown(device, ph));
}

std::size_t StressWindow::bufferBound() const {
    // Eleven complete lines of at most the wrap width with their CR LF, the line being
    // received, and a CR that may begin a line break.
    const std::size_t wrap = form->Memo.wrapWidth();
    return 11 * (wrap + 2) + wrap + 1;
}

} // namespace tivrel::test
