/*
 * Tests the window's serial connection: switching on and off against a pseudo-terminal, a missing
 * port, ports that are not serial devices, a device link that vanishes, the port's release on
 * close, and the port buttons. Each test builds the window through WindowFixture from a state file
 * that names the port. It clicks the switch and checks the widgets and what the fixture's desktop
 * recorded: errors, notifications, messages and pauses. Tests that make more than one window reset
 * form before making the next.
 */
#include "serial/ComPort.h"
#include "serial/DeviceWatch.h"
#include "tests/support/DeviceLink.h"
#include "tests/support/Pty.h"
#include "tests/support/window/ConnectionNotices.h"
#include "tests/support/window/ControlStates.h"
#include "tests/support/window/WindowFixture.h"
#include "widgets/ClickLabel.h"
#include "widgets/SpinEdit.h"
#include "widgets/Switch.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using tivrel::test::DeviceLink;
using tivrel::test::Pty;
using tivrel::test::WindowFixture;

namespace {

class Connection : public WindowFixture {
protected:
    // A window whose state file names the given port.
    TForm1& createFor(const std::string& port) {
        TForm1& window = createShownWithPort(port);
        (void)exposed();
        return window;
    }

    // Checks the fixture's form, which is the window created last.
    void expectConnectedState(bool connected) {
        tivrel::test::expectControlState(*form, connected);
    }
};

// Writing "222" through ComPort and reading the same three bytes from the pseudo-terminal within
// two seconds shows that the open port really reaches the device. The recorded pause of at least
// 300 ms is checked along with the absence of errors.
TEST_F(Connection, SwitchingOnOpensThePortAndShowsTheWorkingControls) {
    Pty pty;
    TForm1& window = createFor(pty.slavePath());
    expectConnectedState(false);
    EXPECT_TRUE(window.Label10->isVisible()); // "ALARM" shows under the cover at start

    clickSwitch();
    EXPECT_TRUE(window.RxSwitch1->isOn());
    EXPECT_TRUE(window.ComPort->isOpen());
    EXPECT_GE(desktop.pausedMilliseconds, 300);
    EXPECT_TRUE(desktop.errors.isEmpty());
    expectConnectedState(true);
    EXPECT_TRUE(window.Label10->isVisible());
    EXPECT_FALSE(window.Label7->isVisible()); // no readings before a frame

    window.ComPort->write("222");
    EXPECT_EQ(pty.read(3, std::chrono::seconds(2)), "222");

    clickSwitch();
    EXPECT_FALSE(window.RxSwitch1->isOn());
    EXPECT_FALSE(window.ComPort->isOpen());
    expectConnectedState(false);
    EXPECT_FALSE(window.Label10->isVisible());
}

TEST_F(Connection, DisconnectKeepsTheOutputPicturesAndTheCheckMark) {
    Pty pty;
    TForm1& window = createFor(pty.slavePath());
    clickSwitch();
    window.Image2->show();
    window.CheckBox1->setChecked(true);
    clickSwitch();
    EXPECT_TRUE(window.Image2->isVisibleTo(window.GroupBox1));
    EXPECT_FALSE(window.Image1->isVisibleTo(window.GroupBox1));
    EXPECT_TRUE(window.CheckBox1->isChecked());
    EXPECT_FALSE(window.CheckBox1->isEnabled());
    for (QWidget* hidden :
         {static_cast<QWidget*>(window.Label7), static_cast<QWidget*>(window.Label8),
          static_cast<QWidget*>(window.Label17), static_cast<QWidget*>(window.Label23),
          static_cast<QWidget*>(window.Image4)})
        EXPECT_FALSE(hidden->isVisibleTo(window.GroupBox1));
}

// The failed open leaves the switch on with the port closed. So the second click only turns the
// switch off, adding no error, and only the third click tries the port again, which makes the
// count two.
TEST_F(Connection, AMissingPortShowsTheErrorAndTakesTwoClicksToRetry) {
    const std::string missing = folderPath() + "/no-such-port";
    TForm1& window = createFor(missing);

    clickSwitch();
    EXPECT_EQ(desktop.errors, QStringList{QStringLiteral("Unable to open com port (Error: 2)")});
    EXPECT_TRUE(window.RxSwitch1->isOn());
    EXPECT_FALSE(window.ComPort->isOpen());
    expectConnectedState(false);

    clickSwitch(); // turns the switch off; nothing to close, no error
    EXPECT_FALSE(window.RxSwitch1->isOn());
    EXPECT_EQ(desktop.errors.size(), 1);
    expectConnectedState(false);

    clickSwitch(); // tries again
    EXPECT_EQ(desktop.errors.size(), 2);
    EXPECT_TRUE(window.RxSwitch1->isOn());
}

// Both paths open but are not serial devices, so each must fail at SetCommState with exactly one
// error. form.reset() lets the next pass create a fresh window.
TEST_F(Connection, PortsThatAreNoSerialDeviceAreRefusedClearly) {
    for (const std::string& port : {std::string("/dev/null"), statePath()}) {
        desktop.errors.clear();
        TForm1& window = createFor(port);
        clickSwitch();
        ASSERT_EQ(desktop.errors.size(), 1) << port;
        EXPECT_TRUE(desktop.errors[0].startsWith(QStringLiteral("SetCommState function failed")))
            << desktop.errors[0].toStdString();
        EXPECT_FALSE(window.ComPort->isOpen());
        form.reset();
    }
}

// The port is opened through a DeviceLink, and the device vanishes after a complete line and a
// second one cut short, "6,9" without its line end. waitFor gives the window up to 5000 ms to
// notice.
TEST_F(Connection, AVanishingDeviceIsShownDisconnectedWithOneNoticeAndTheWindowStillCloses) {
    // Behind a link that goes with the device, as udev's do.
    DeviceLink link(folderPath() + "/tivrel7-link");
    Pty& pty = link.plugIn();
    TForm1& window = createFor(link.path());
    clickSwitch();
    ASSERT_TRUE(window.ComPort->isOpen());

    pty.write("7,05\r\n6,9");
    link.unplug();
    // The window disconnects by itself: the switch off, the disconnected state, one notice
    // naming the port, and no message box.
    ASSERT_TRUE(waitFor([&] { return !window.RxSwitch1->isOn(); }, 5000));
    EXPECT_FALSE(window.ComPort->isOpen());
    expectConnectedState(false);
    EXPECT_FALSE(window.FrameValid);
    QTest::qWait(600); // a look of the watch, and whatever else would follow
    // After the extra 600 ms, the port must have been released exactly once and exactly one
    // notification shown, so a second look of the watch adds nothing.
    EXPECT_EQ(window.ComPort->releasedCount(), 1);
    ASSERT_EQ(desktop.notifications.size(), 1);
    EXPECT_EQ(lostNotices(desktop).size(), 1);
    EXPECT_TRUE(desktop.notifications[0].contains(QString::fromStdString(link.path())))
        << desktop.notifications[0].toStdString();
    EXPECT_TRUE(desktop.errors.isEmpty());
    EXPECT_TRUE(desktop.messages.isEmpty());
    EXPECT_TRUE(window.DeviceWatch1->isWatching());

    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.DeviceWatch1->isWatching()) << "the close ends the watch";
    EXPECT_TRUE(desktop.errors.isEmpty());
    // rfind at position 0 tests the start only: the state file still begins with the link path
    // followed by CRLF.
    EXPECT_EQ(readState().rfind(link.path() + "\r\n", 0), 0u);
}

TEST_F(Connection, ClosingWhileConnectedReleasesThePort) {
    Pty pty;
    TForm1& window = createFor(pty.slavePath());
    clickSwitch();
    ASSERT_TRUE(window.ComPort->isOpen());
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.ComPort->isOpen());
    // Released: another opener gets the device now.
    tivrel::ComPort other;
    other.setPortName(QString::fromStdString(pty.slavePath()));
    // A second ComPort that opens the same device without throwing shows that the close released
    // it.
    EXPECT_NO_THROW(other.open());
}

// The starting port number, and the names expected after one click on SpeedButton18 (next) and on
// SpeedButton17 (previous).
struct PortButtonCase {
    int start;
    const char* afterNext;
    const char* afterPrevious;
};

class PortButtons : public WindowFixture, public ::testing::WithParamInterface<PortButtonCase> {};

// The window is created twice from the same state, so each button is clicked from the start
// number. From 999, next gives COM1 while previous only steps down to COM998.
TEST_P(PortButtons, WrapWithinOneTo255) {
    const PortButtonCase& c = GetParam();
    // COM1234 leaves the port number at 0; the others set it.
    writeState((c.start == 0 ? std::string("COM1234") : "COM" + std::to_string(c.start)) +
               "\r\n1\r\n1\r\n1\r\n1\r\n");
    TForm1& window = create();
    ASSERT_EQ(window.PortNumber, c.start);
    QTest::mouseClick(window.SpeedButton18, Qt::LeftButton);
    EXPECT_EQ(window.Edit1->text(), QString::fromLatin1(c.afterNext));
    EXPECT_EQ(window.ComPort->portName(), QString::fromLatin1(c.afterNext));

    form.reset();
    create();
    QTest::mouseClick(form->SpeedButton17, Qt::LeftButton);
    EXPECT_EQ(form->Edit1->text(), QString::fromLatin1(c.afterPrevious));
    EXPECT_EQ(form->ComPort->portName(), QString::fromLatin1(c.afterPrevious));
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, PortButtons,
    ::testing::Values(PortButtonCase{0, "COM1", "COM255"}, PortButtonCase{1, "COM2", "COM255"},
                      PortButtonCase{255, "COM1", "COM254"}, PortButtonCase{999, "COM1", "COM998"}),
    [](const auto& param) { return "From" + std::to_string(param.param.start); });

// While connected, neither button clicks nor typed text change Edit1, and the field is read-only.
TEST_F(Connection, PortButtonsAndFieldDoNotReactWhileConnected) {
    Pty pty;
    TForm1& window = createFor(pty.slavePath());
    clickSwitch();
    const QString before = window.Edit1->text();
    QTest::mouseClick(window.SpeedButton18, Qt::LeftButton);
    QTest::mouseClick(window.SpeedButton17, Qt::LeftButton);
    QTest::keyClicks(window.Edit1, QStringLiteral("COM9"));
    EXPECT_EQ(window.Edit1->text(), before);
    EXPECT_TRUE(window.Edit1->isReadOnly());
}

} // namespace
