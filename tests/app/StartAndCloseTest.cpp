/*
 * Tests the window's start and close against the state file tivrel7.ini: a first start without the
 * file, restoring from files of many shapes, a file that cannot be read or written, and placement
 * across screens. Each test builds the window through WindowFixture, sets the FakeDesktop's
 * screens and reads back the messages and errors it recorded. The file holds five CRLF-ended
 * lines: port, left, top, outer width and outer height. A first start writes it once the window is
 * shown, and a start from an existing file leaves it alone until the close.
 */
#include "serial/ComPort.h"
#include "tests/support/window/WindowFixture.h"

#include <QLineEdit>
#include <sys/stat.h>
#include <unistd.h>

using tivrel::test::WindowFixture;

namespace {

// The warning as the desktop records it: title and text joined by "|", with the text's own CRLF
// kept.
const QString kWarning = QStringLiteral("Tivrel-7|Do poprawnego dzialania program wymaga \r\n"
                                        "rozdzielczosci minimum SVGA 800x600");

// The screen the desktop reports, whether the small-screen warning is expected, and where the
// window is expected to stand.
struct FirstStartCase {
    QSize screen;
    bool warned;
    QPoint position;
};

class FirstStart : public WindowFixture, public ::testing::WithParamInterface<FirstStartCase> {};

// Three start paths are checked in order: create, where the warning and placement happen; show,
// which writes the file; and the file's contents.
TEST_P(FirstStart, CentresTheWindowWarnsOnSmallScreensAndWritesTheFileOnceShown) {
    const FirstStartCase& c = GetParam();
    desktop.screen = c.screen;
    TForm1& window = create();
    // By the cases below, the warning comes when either side is under 800 x 600: 640x480 and
    // 1024x599 warn, while 800x600 does not.
    EXPECT_EQ(desktop.messages, c.warned ? QStringList{kWarning} : QStringList{});
    EXPECT_TRUE(desktop.errors.isEmpty());
    EXPECT_EQ(window.pos(), c.position);
    EXPECT_EQ(window.Edit1->text(), QStringLiteral("COM1"));
    EXPECT_EQ(window.ComPort->portName(), QStringLiteral("COM1"));
    EXPECT_EQ(window.PortNumber, 1);
    // The outer size is known only once the window stands on the screen with its frame.
    EXPECT_EQ(readState(), "<missing>");
    window.show();
    // The write happens through the event loop after show, so the test polls for up to ten
    // seconds.
    ASSERT_TRUE(waitFor([&] { return readState() != "<missing>"; }, 10000));
    const QSize outer = window.frameGeometry().size();
    // The file holds the position the window was placed at, not where centring first put it, so on
    // short screens its top is 0.
    EXPECT_EQ(readState(), "COM1\r\n" + std::to_string(c.position.x()) + "\r\n" +
                               std::to_string(c.position.y()) + "\r\n" +
                               std::to_string(outer.width()) + "\r\n" +
                               std::to_string(outer.height()) + "\r\n");
    // A fresh start leaves the log closed with a single row, whatever the state file held.
    EXPECT_TRUE(window.LogClosed);
    EXPECT_EQ(window.LogRowCount, 1);
}

// The left edge moves by half the width difference: going from 1024 to 800 wide moves it 112 to
// the left, from 335 to 223. The vertical centre falls above the top on short screens and is
// brought to 0.
INSTANTIATE_TEST_SUITE_P(Screens, FirstStart,
                         // A title bar above the screen could never be reached: the window
                         // starts at the screen's top.
                         ::testing::Values(FirstStartCase{{1024, 768}, false, {335, 56}},
                                           FirstStartCase{{800, 600}, false, {223, 0}},
                                           FirstStartCase{{640, 480}, true, {143, 0}},
                                           FirstStartCase{{1024, 599}, true, {335, 0}}),
                         [](const auto& param) {
                             // Names each instance by its screen, for example "1024x768".
                             return std::to_string(param.param.screen.width()) + "x" +
                                    std::to_string(param.param.screen.height());
                         });

// The expected results of one file: the field text, the serial port name, the port number (0 when
// the port line yields none), the position and the errors reported.
struct StateFileCase {
    const char* name;
    std::string content;
    QString edit;
    QString portName;
    int portNumber;
    QPoint position;
    QStringList errors;
};

class ExistingStateFile : public WindowFixture,
                          public ::testing::WithParamInterface<StateFileCase> {};

// Restores from the file at create, checks that the file is still byte for byte the same, then
// closes and expects the standard five lines.
TEST_P(ExistingStateFile, RestoresWhatItCanAndLeavesTheFileForTheClose) {
    const StateFileCase& c = GetParam();
    writeState(c.content);
    TForm1& window = create();
    EXPECT_EQ(window.Edit1->text(), c.edit);
    EXPECT_EQ(window.ComPort->portName(), c.portName);
    EXPECT_EQ(window.PortNumber, c.portNumber);
    EXPECT_EQ(window.pos(), c.position);
    EXPECT_EQ(desktop.errors, c.errors);
    EXPECT_TRUE(desktop.messages.isEmpty());
    EXPECT_TRUE(window.LogClosed);
    EXPECT_EQ(window.LogRowCount, 1);
    // Rewriting only at the close means a file with errors or extra lines stays as it was while
    // the window is open.
    EXPECT_EQ(readState(), c.content) << "the file is only rewritten at the close";

    closeWindow();
    const QSize outer = window.frameGeometry().size();
    // The close writes the field's text rather than the port name, so "COMX" is written back even
    // though the port fell back to COM1.
    EXPECT_EQ(readState(), c.edit.toStdString() + "\r\n" + std::to_string(c.position.x()) + "\r\n" +
                               std::to_string(c.position.y()) + "\r\n" +
                               std::to_string(outer.width()) + "\r\n" +
                               std::to_string(outer.height()) + "\r\n");
}

// The layout puts the window at 1216, 136, off a 1024 x 768 screen: a window left there is
// centred as at a first start.
const QPoint kCentred(335, 56);

// Readings from the cases: six lines or an empty file give the defaults with no error; "COM1234"
// and a 300-character line keep the name, with number 0; a port line without a number keeps the
// field but opens COM1; a top that is not a number falls back to the layout's 136 while the left
// is kept; a top of -10 comes down to 0 and a top of -20 is centred.
INSTANTIATE_TEST_SUITE_P(
    Files, ExistingStateFile,
    ::testing::Values(
        StateFileCase{"FiveLines",
                      "COM12\r\n100\r\n200\r\n345\r\n620\r\n",
                      "COM12",
                      "COM12",
                      12,
                      {100, 200},
                      {}},
        StateFileCase{
            "NegativeLeft", "COM3\r\n-8\r\n20\r\n1\r\n1\r\n", "COM3", "COM3", 3, {-8, 20}, {}},
        StateFileCase{
            "TopAboveTheScreen", "COM3\r\n-8\r\n-10\r\n1\r\n1\r\n", "COM3", "COM3", 3, {-8, 0}, {}},
        StateFileCase{"TitleBarAboveTheScreen",
                      "COM3\r\n-8\r\n-20\r\n1\r\n1\r\n",
                      "COM3",
                      "COM3",
                      3,
                      kCentred,
                      {}},
        StateFileCase{"FromALargerMonitor",
                      "COM3\r\n1500\r\n900\r\n345\r\n620\r\n",
                      "COM3",
                      "COM3",
                      3,
                      kCentred,
                      {}},
        StateFileCase{"NoFinalLineEnd", "COM7\r\n5\r\n6\r\n7\r\n8", "COM7", "COM7", 7, {5, 6}, {}},
        StateFileCase{"SixLines",
                      "COM12\r\n100\r\n200\r\n345\r\n620\r\n\r\n",
                      "COM1",
                      "COM1",
                      0,
                      kCentred,
                      {}},
        StateFileCase{"Empty", "", "COM1", "COM1", 0, kCentred, {}},
        StateFileCase{"LongPortLine",
                      "COM1234\r\n10\r\n20\r\n1\r\n1\r\n",
                      "COM1234",
                      "COM1234",
                      0,
                      {10, 20},
                      {}},
        StateFileCase{"PortLineNoNumber",
                      "COMX\r\n10\r\n20\r\n1\r\n1\r\n",
                      "COMX",
                      "COM1",
                      0,
                      kCentred,
                      {QStringLiteral("'X' is not a valid integer value")}},
        StateFileCase{"TopNoNumber",
                      "COM2\r\n10\r\n2O\r\n1\r\n1\r\n",
                      "COM2",
                      "COM2",
                      2,
                      {10, 136},
                      {QStringLiteral("'2O' is not a valid integer value")}},
        StateFileCase{"WidthNoNumber",
                      "COM2\r\n10\r\n20\r\nwide\r\n1\r\n",
                      "COM2",
                      "COM2",
                      2,
                      {10, 20},
                      {QStringLiteral("'wide' is not a valid integer value")}},
        StateFileCase{"Garbage",
                      "\x01\x02garbage\r\n\xff\xfe\r\n\r\n\r\n\r\n",
                      "\x01\x02garbage",
                      "\x01\x02garbage",
                      0,
                      kCentred,
                      {QStringLiteral("'\u00ff\u00fe' is not a valid integer value")}},
        StateFileCase{"ThreeHundredCharacterPort",
                      std::string(300, 'P') + "\r\n1\r\n2\r\n3\r\n4\r\n",
                      QString(300, u'P'),
                      QString(300, u'P'),
                      0,
                      {1, 2},
                      {}}),
    [](const auto& param) { return std::string(param.param.name); });

// A folder at the file's path fails the read at create and the write at close. Each failure adds
// one error, two in all, and the close still goes through and hides the window.
TEST_F(WindowFixture, AStateFileThatCannotBeReadOrWrittenNeverKeepsTheWindowOpen) {
    // A folder in the way of the file can neither be read nor replaced.
    ASSERT_EQ(::mkdir(statePath().c_str(), 0755), 0);
    TForm1& window = create();
    EXPECT_EQ(desktop.errors, QStringList{QStringLiteral("File access denied")});
    EXPECT_TRUE(window.LogClosed);
    EXPECT_EQ(window.LogRowCount, 1);
    window.show();
    EXPECT_TRUE(window.close());
    EXPECT_EQ(desktop.errors.size(), 2);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(WindowFixture, AStateFileWithoutReadPermissionIsReported) {
    // Root ignores the permission bits, so the read would succeed and nothing would be reported.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    writeState("COM12\r\n100\r\n200\r\n345\r\n620\r\n");
    ::chmod(statePath().c_str(), 0);
    create();
    EXPECT_EQ(desktop.errors, QStringList{QStringLiteral("File access denied")});
}

TEST_F(WindowFixture, APlaceOnAnyScreenStaysAndOneOnNoScreenIsCentredOnThePrimary) {
    // A second screen to the right of the primary, a little shorter.
    desktop.screen = QSize(1920, 1080);
    // The primary screen comes first in the list, and a window placed on no screen is centred on
    // it.
    desktop.screenAreaList = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    writeState("COM3\r\n2500\r\n300\r\n345\r\n620\r\n");
    EXPECT_EQ(create().pos(), QPoint(2500, 300));
    // Destroys the window before the next create, so the next window starts from the file just
    // written.
    form.reset();
    // The second screen's bottom is above the title bar.
    writeState("COM3\r\n2500\r\n1050\r\n345\r\n620\r\n");
    // The second screen is 1024 tall, so a top of 1050 is below it; the window goes to the
    // primary's centred place, 783, 212.
    EXPECT_EQ(create().pos(), QPoint(783, 212));
    form.reset();
    // The second screen is gone.
    desktop.screenAreaList = {QRect(0, 0, 1920, 1080)};
    writeState("COM3\r\n2500\r\n300\r\n345\r\n620\r\n");
    EXPECT_EQ(create().pos(), QPoint(783, 212));
}

// Closing before the first show writes the file at the close. A later show and hide must not write
// it a second time.
TEST_F(WindowFixture, AFirstStartClosedBeforeItIsShownWritesTheFileOnce) {
    TForm1& window = create();
    closeWindow();
    const std::string written = readState();
    EXPECT_NE(written, "<missing>");
    window.show();
    window.hide();
    // Runs any queued work from the show and hide, so a second write would happen before the
    // comparison.
    QCoreApplication::processEvents();
    EXPECT_EQ(readState(), written);
}

TEST_F(WindowFixture, TheCloseRewritesTheFileEveryTime) {
    writeState("COM12\r\n100\r\n200\r\n345\r\n620\r\n");
    TForm1& window = create();
    // The button steps the port from COM12 to COM13, and the close writes the window's current
    // port and position, not the ones read at start.
    window.SpeedButton18Click();
    window.move(-5, 40);
    closeWindow();
    const QSize outer = window.frameGeometry().size();
    EXPECT_EQ(readState(), "COM13\r\n-5\r\n40\r\n" + std::to_string(outer.width()) + "\r\n" +
                               std::to_string(outer.height()) + "\r\n");
}

} // namespace
