// The port list in the real window on the offscreen platform: the desktop's listing stands in for
// the system's (pseudo-terminals appear in no system list), backed by a real pseudo-terminal
// behind a link named as udev names a USB adapter's.
#include "app/PortField.h"
#include "serial/ComPort.h"
#include "serial/PortList.h"
#include "tests/support/DeviceFrame.h"
#include "tests/support/window/PtyWindow.h"
#include "tests/support/window/WindowFixture.h"
#include "widgets/Switch.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <unistd.h>

namespace tivrel::test {
namespace {

// The list's one line when the desktop reports no port, as the empty-list test expects it.
const QString kNoPort = QString::fromUtf8("Nie znaleziono żadnego portu szeregowego");

// Adds a pseudo-terminal and a desktop whose port list the test sets and whose listings and errors
// it counts. Clicks and keys go to the window handle, so they reach the controls as window-system
// input would.
class PortListWindow : public BasicPtyWindow<WindowFixture> {
protected:
    // The pseudo-terminal as an adapter: its device path and a by-id link to it.
    SerialPortEntry adapter(const QString& serialNumber = QStringLiteral("PTY0001")) {
        // Creates the by-id folder in the test's own folder; mkpath also succeeds when it already
        // exists.
        QDir().mkpath(pathIn(QStringLiteral("serial/by-id")));
        const QString link = pathIn(QStringLiteral("serial/by-id/usb-Tivrel_Test_Adapter_") +
                                    serialNumber + QStringLiteral("-if00-port0"));
        // A second call with the same serial number reuses the link, while different serial
        // numbers give separate links to the one pseudo-terminal, as the two-adapter tests need.
        if (!QFileInfo(link).isSymLink()) {
            EXPECT_EQ(::symlink(pty.slavePath().c_str(), link.toLocal8Bit().constData()), 0);
        }
        // The link is the entry's stable path, which the tests expect the field and the port name
        // to take when this entry is chosen.
        return {QString::fromStdString(pty.slavePath()), link, QStringLiteral("Tivrel"),
                QStringLiteral("Test Adapter"), serialNumber};
    }
    // A motherboard UART: a path with no link, maker or serial number, listed as "/dev/ttyS0" and
    // nothing more.
    static SerialPortEntry uart(const char* path) {
        return {QString::fromLatin1(path), {}, {}, {}, {}};
    }

    // Assumes Edit1 is a PortField; the cast gives null for any other widget.
    PortField& portField() const { return *qobject_cast<PortField*>(form->Edit1); }
    // A click on the port field as the window system hands it to the window, which makes a
    // context menu request of a right-click.
    void clickPortField(Qt::MouseButton button = Qt::LeftButton) {
        // The point 10, 10 inside the field is mapped into the window's coordinates, because the
        // click is delivered to the window handle.
        QTest::mouseClick(form->windowHandle(), button, {},
                          form->Edit1->mapTo(form.get(), QPoint(10, 10)));
    }
    // The menu key: X11's platform plugin turns it into a context menu request of the window,
    // which goes to the control with the focus (the offscreen platform does not, so the test
    // makes the request as that plugin would).
    void pressMenuKey() {
        QTest::keyClick(form->windowHandle(), Qt::Key_Menu);
        // A keyboard request at the cursor's position, sent to the window, which hands it to the
        // control with the focus.
        QContextMenuEvent request(QContextMenuEvent::Keyboard, {}, QCursor::pos());
        QCoreApplication::sendEvent(form->windowHandle(), &request);
    }
    bool listShown() {
        // The menu appears through the event loop after the click returns, so this polls for up to
        // the fixture's 2000 ms.
        return waitFor([&] { return form->PortList1->isVisible(); });
    }
    QStringList listLines() const {
        QStringList lines;
        for (const QAction* action : form->PortList1->actions())
            lines << action->text();
        return lines;
    }
    void choose(int index) {
        QMenu* list = form->PortList1;
        // Clicks the centre of the entry's rectangle; index must be below the number of entries.
        const QRect place = list->actionGeometry(list->actions().at(index));
        QTest::mouseClick(list, Qt::LeftButton, {}, place.center());
    }
    // Writes a frame with this pH line, again if need be, until the window has shown it.
    bool frameShown(const std::string& ph) {
        std::string shown = ph;
        // The window shows the pH with a point, so "6,87" is expected as "6.87". Only index 1 is
        // replaced, so the pH needs exactly one digit before its comma.
        shown[1] = '.';
        const QString expected = QString::fromStdString(shown);
        // Up to three writes, each waited on for 3000 ms, so a frame written before the port reads
        // is sent again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            pty.write(DeviceFrame{.ph = ph}.wire());
            if (waitFor([&] { return form->Label7->text() == expected; }, 3000))
                return true;
        }
        return false;
    }
};

TEST_F(PortListWindow, AClickListsThePortsChoosingOneConnectsToItAndTheCloseKeepsIt) {
    const SerialPortEntry device = adapter();
    desktop.ports = {uart("/dev/ttyS0"), device};
    // The file names COM3, so PortNumber starts at 3.
    writeState(stateNamingPort("COM3"));
    TForm1& window = createShown();
    ASSERT_TRUE(exposed());

    clickPortField();
    ASSERT_TRUE(listShown());
    EXPECT_EQ(listLines(), (QStringList{QStringLiteral("/dev/ttyS0"), portListLine(device)}));
    // The count shows the list is made at the click: creating the window lists nothing.
    EXPECT_EQ(desktop.portListings, 1) << "listed when opened, not before";
    choose(1);
    EXPECT_FALSE(window.PortList1->isVisible());
    EXPECT_EQ(window.Edit1->text(), device.stablePath);
    EXPECT_EQ(window.ComPort->portName(), device.stablePath);
    // Choosing a path leaves the port number that came from the file untouched.
    EXPECT_EQ(window.PortNumber, 3) << "the port buttons go on from where they were";

    countReceiveEvents();
    clickSwitch();
    ASSERT_TRUE(window.ComPort->isOpen());
    EXPECT_TRUE(frameShown("6,87"));
    EXPECT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join(u'\n').toStdString();

    closeWindow();
    // Only the first line, the port, is compared: after the close it holds the link path instead
    // of COM3.
    EXPECT_EQ(readState().substr(0, readState().find('\r')), device.stablePath.toStdString());
}

TEST_F(PortListWindow, TheRightButtonListsTooAndTheChosenPortIsMarked) {
    const SerialPortEntry device = adapter();
    desktop.ports = {uart("/dev/ttyS0"), device};
    // Starting on the adapter's link is what marks the second entry as checked.
    createShownWithPort(device.stablePath.toStdString());
    ASSERT_TRUE(exposed());
    clickPortField(Qt::RightButton);
    ASSERT_TRUE(listShown());
    const QList<QAction*> actions = form->PortList1->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_FALSE(actions[0]->isChecked());
    EXPECT_TRUE(actions[1]->isChecked());
    choose(0);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(form->ComPort->portName(), QStringLiteral("/dev/ttyS0"));
}

TEST_F(PortListWindow, WithNoPortTheListSaysSoInOneDisabledLine) {
    // With desktop.ports left empty, the list has only its no-port line.
    TForm1& window = createShown();
    ASSERT_TRUE(exposed());
    clickPortField();
    ASSERT_TRUE(listShown());
    ASSERT_EQ(listLines(), QStringList{kNoPort});
    EXPECT_FALSE(window.PortList1->actions().constFirst()->isEnabled());
    // Clicking the disabled line chooses nothing, so the field keeps the first start's COM1.
    choose(0);
    EXPECT_EQ(window.Edit1->text(), QStringLiteral("COM1"));
}

TEST_F(PortListWindow, WhileConnectedTheFieldOpensNoList) {
    desktop.ports = {adapter()};
    ASSERT_TRUE(connectToPty());
    // The field is disabled while connected, and each of the four routes tried below must still
    // list nothing.
    EXPECT_FALSE(form->Edit1->isEnabled());
    clickPortField();
    clickPortField(Qt::RightButton);
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    // Calls the list request directly, past the disabled field, so the slot itself must refuse
    // while connected.
    form->Edit1ListRequested();
    // Gives a queued showing 100 ms to happen before the test checks that none did.
    QTest::qWait(100);
    EXPECT_FALSE(form->PortList1->isVisible());
    EXPECT_EQ(desktop.portListings, 0);

    // A second click on the switch disconnects and enables the field again.
    clickSwitch();
    ASSERT_FALSE(form->ComPort->isOpen());
    clickPortField();
    EXPECT_TRUE(listShown()) << "disconnected, the list opens again";
}

TEST_F(PortListWindow, TheKeyboardReachesTheFieldAndOpensAndChoosesFromTheList) {
    const SerialPortEntry first = adapter(QStringLiteral("PTY0001"));
    const SerialPortEntry second = adapter(QStringLiteral("PTY0002"));
    desktop.ports = {first, second};
    TForm1& window = createShown();
    ASSERT_TRUE(exposed());
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // StrongFocus lets Tab reach the field as well as a click.
    EXPECT_EQ(window.Edit1->focusPolicy(), Qt::StrongFocus);

    // Tab goes round the controls that take the focus; the port field is one of them.
    bool reached = false;
    // Bounded at 60 presses, so a focus chain that skips the field ends in a failure instead of
    // looping.
    for (int press = 0; press < 60 && !reached; ++press) {
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        reached = QApplication::focusWidget() == window.Edit1;
    }
    ASSERT_TRUE(reached) << "Tab never reached the port field";

    QTest::keyClick(window.windowHandle(), Qt::Key_Return);
    ASSERT_TRUE(listShown()) << "Enter";
    // Two adapters at a first start leave the field at COM1, which Escape must not change.
    QTest::keyClick(window.PortList1, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !window.PortList1->isVisible(); }));
    EXPECT_EQ(window.Edit1->text(), QStringLiteral("COM1")) << "Escape chooses nothing";

    // The menu key reaches the field through the platform, as a context menu request.
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == window.Edit1; }));
    pressMenuKey();
    ASSERT_TRUE(listShown()) << "the menu key";
    QTest::keyClick(window.PortList1, Qt::Key_Down);
    // Down then Return is expected to choose the second adapter's link.
    QTest::keyClick(window.PortList1, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !window.PortList1->isVisible(); }));
    EXPECT_EQ(window.Edit1->text(), second.stablePath);
}

TEST_F(PortListWindow, EachEntryIsAMenuItemNamedAsItReads) {
    SerialPortEntry odd = adapter();
    odd.maker = QStringLiteral("B&O"); // a single "&" would be taken for a shortcut mark
    desktop.ports = {uart("/dev/ttyS0"), odd};
    createShown();
    ASSERT_TRUE(exposed());
    clickPortField();
    ASSERT_TRUE(listShown());
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form->PortList1);
    ASSERT_NE(list, nullptr);
    // The menu's accessible name is "Porty szeregowe", the name a screen reader reads out.
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Porty szeregowe"));
    ASSERT_EQ(list->childCount(), 2);
    const QStringList expected{QStringLiteral("/dev/ttyS0"), portListLine(odd)};
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* entry = list->child(i);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->role(), QAccessible::MenuItem);
        EXPECT_EQ(entry->text(QAccessible::Name), expected[i]);
    }
    // The "&" followed by a space shows that the maker is listed as written and no shortcut is
    // made from it.
    EXPECT_TRUE(expected[1].contains(QStringLiteral("B&O ")));
}

TEST_F(PortListWindow, TheFieldHoldsTheWholePathAndShowsWhatTellsAdaptersApart) {
    const SerialPortEntry device = adapter(QStringLiteral("A601ABCD"));
    TForm1& window = createShownWithPort(device.stablePath.toStdString());
    ASSERT_TRUE(exposed());
    EXPECT_EQ(window.Edit1->text(), device.stablePath);
    const QString shown = portField().shownText();
    // The field elides from the left. The shown text starts with an ellipsis and keeps the end of
    // the serial number, while text() still holds the whole link path.
    EXPECT_TRUE(shown.startsWith(u'…')) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("BCD"))) << shown.toStdString();
    // At least the ellipsis and "BCD".
    EXPECT_GE(shown.size(), 4) << shown.toStdString();

    window.PortList1Choose(QStringLiteral("/dev/ttyUSB0"));
    // A plain device path is elided the same way, keeping its end "B0".
    EXPECT_TRUE(portField().shownText().endsWith(QStringLiteral("B0")))
        << portField().shownText().toStdString();
    window.SpeedButton18Click();
    // The button goes back to a COM name, and "COM1" is short enough to be shown whole.
    EXPECT_EQ(portField().shownText(), QStringLiteral("COM1"));
}

// A first start, without a state file: exactly one adapter with a stable link is named instead
// of COM1; anything else leaves COM1 as it always was.
struct FirstStartCase {
    const char* name;
    // Each adapter gets serial number PTY000 followed by 1, 2 and so on.
    int adapters; // adapters with a by-id link
    bool uartToo; // a motherboard UART besides
    // Whether the field is expected to hold the last adapter's link instead of COM1.
    bool adapterNamed;
};

class FirstStartWithPorts : public PortListWindow,
                            public ::testing::WithParamInterface<FirstStartCase> {};

TEST_P(FirstStartWithPorts, NamesTheOneAdapterPresentOrElseCom1) {
    const FirstStartCase& c = GetParam();
    if (c.uartToo)
        desktop.ports.push_back(uart("/dev/ttyS0"));
    // Adapters are added after the UART, so back() is the adapter whenever one is expected to be
    // named.
    for (int i = 0; i < c.adapters; ++i)
        desktop.ports.push_back(adapter(QStringLiteral("PTY000") + QString::number(i + 1)));
    const QString expected =
        c.adapterNamed ? desktop.ports.back().stablePath : QStringLiteral("COM1");

    TForm1& window = createShown();
    EXPECT_EQ(window.Edit1->text(), expected);
    EXPECT_EQ(window.ComPort->portName(), expected);
    // The port number stays 1 whether a link or COM1 is named.
    EXPECT_EQ(window.PortNumber, 1);
    // The file is written only once the window is shown, so the test polls for up to ten seconds.
    ASSERT_TRUE(waitFor([&] { return readState() != "<missing>"; }, 10000));
    EXPECT_EQ(readState().substr(0, readState().find('\r')), expected.toStdString());
    // Naming an adapter brings up no message.
    EXPECT_TRUE(desktop.messages.isEmpty());

    if (c.adapterNamed) {
        ASSERT_TRUE(exposed());
        countReceiveEvents();
        clickSwitch();
        // With the adapter named at start, a single click on the switch is enough to connect to
        // it.
        EXPECT_TRUE(window.ComPort->isOpen()) << "one click connects";
        EXPECT_TRUE(frameShown("7,12"));
        EXPECT_TRUE(desktop.errors.isEmpty());
    }
}

// A UART alone, or two adapters, leave COM1; one adapter is named with or without a UART beside
// it.
INSTANTIATE_TEST_SUITE_P(Ports, FirstStartWithPorts,
                         ::testing::Values(FirstStartCase{"None", 0, false, false},
                                           FirstStartCase{"OnlyAUart", 0, true, false},
                                           FirstStartCase{"OneAdapter", 1, false, true},
                                           FirstStartCase{"OneAdapterAndAUart", 1, true, true},
                                           FirstStartCase{"TwoAdapters", 2, false, false}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace tivrel::test
