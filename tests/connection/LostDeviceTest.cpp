// A device that vanishes while connected (a pulled USB cable, an adapter reset; here its
// pseudo-terminal closed) is shown at once: the window disconnects, the switch goes off, and the
// user is told once by a desktop notification, never by a message box. When a device is back at
// the same path, the window connects to it by itself and says so, until the user acts on the
// connection.

#include "serial/ComPort.h"
#include "serial/DeviceWatch.h"
#include "tests/support/SimProcess.h"
#include "tests/support/window/ConnectionNotices.h"
#include "tests/support/window/ControlStates.h"
#include "tests/support/window/LinkedWindow.h"
#include "widgets/Switch.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <csignal>

namespace tivrel::test {
namespace {

using LostDevice = LinkedWindow;

TEST_F(LostDevice, IsShownOnceWithoutABoxAndTheWindowConnectsAgainWhenItIsBack) {
    TForm1& window = *form;
    ASSERT_NO_FATAL_FAILURE(connectByClick());
    ASSERT_NO_FATAL_FAILURE(expectFrameShown("7,01"));

    link->unplug();
    ASSERT_TRUE(waitForConnected(false)) << "the window still shows the vanished device";
    expectControlState(window, false);
    EXPECT_FALSE(window.RxSwitch1->isOn());
    EXPECT_FALSE(window.FrameValid);
    EXPECT_FALSE(window.Label7->isVisible()) << "the last pH stays on screen as if live";
    ASSERT_EQ(desktop.notifications.size(), 1) << notices().toStdString();
    EXPECT_TRUE(desktop.notifications[0].contains(QString::fromStdString(link->path())))
        << "the notice names the port: " << notices().toStdString();
    EXPECT_EQ(lostNotices(desktop), desktop.notifications) << "the notice is of a loss";

    // While it is away: still disconnected, still one notice, and the watch keeps looking.
    QTest::qWait(1200);
    EXPECT_FALSE(window.RxSwitch1->isOn());
    EXPECT_EQ(desktop.notifications.size(), 1) << notices().toStdString();
    EXPECT_TRUE(window.DeviceWatch1->isWatching());

    link->plugIn();
    ASSERT_TRUE(waitForConnected(true)) << "the window did not connect to the returned device";
    expectControlState(window, true);
    EXPECT_GE(desktop.pausedMilliseconds, 2 * 300) << "the connect's pause, as a click has it";
    EXPECT_FALSE(window.DeviceWatch1->isWatching());
    ASSERT_EQ(desktop.notifications.size(), 2) << notices().toStdString();
    EXPECT_TRUE(desktop.notifications[1].contains(QString::fromStdString(link->path())));
    EXPECT_EQ(backNotices(desktop), QStringList{desktop.notifications[1]});
    ASSERT_NO_FATAL_FAILURE(expectFrameShown("7,02"));
    EXPECT_TRUE(window.Image4->isVisible());

    // And once more: each loss after the device has spoken again is told again.
    link->unplug();
    ASSERT_TRUE(waitForConnected(false));
    link->plugIn();
    ASSERT_TRUE(waitForConnected(true));
    ASSERT_NO_FATAL_FAILURE(expectFrameShown("7,03"));
    EXPECT_EQ(desktop.notifications.size(), 4) << notices().toStdString();
}

TEST_F(LostDevice, ThatVanishesAgainBeforeItSpeaksIsNotToldAgain) {
    TForm1& window = *form;
    ASSERT_NO_FATAL_FAILURE(connectByClick());
    ASSERT_NO_FATAL_FAILURE(expectFrameShown("7,01"));
    link->unplug();
    ASSERT_TRUE(waitForConnected(false));
    link->plugIn();
    ASSERT_TRUE(waitForConnected(true));
    ASSERT_EQ(desktop.notifications.size(), 2);

    // A device that comes and goes without a single frame (a loose plug): the window follows
    // it, but the user has been told already.
    for (int i = 0; i < 3; ++i) {
        link->unplug();
        ASSERT_TRUE(waitForConnected(false));
        link->plugIn();
        ASSERT_TRUE(waitForConnected(true));
    }
    EXPECT_EQ(desktop.notifications.size(), 2) << notices().toStdString();
    ASSERT_NO_FATAL_FAILURE(expectFrameShown("7,04"));
    EXPECT_EQ(window.ComPort->releasedCount(), 4);
}

TEST_F(LostDevice, ATickedLogGoesOnInTheSameFile) {
    TForm1& window = *form;
    const auto at = [&](const char* moment) {
        desktop.clock = QDateTime::fromString(QString::fromLatin1(moment), "yyyy-MM-dd hh:mm:ss");
        window.Timer1Timer();
    };
    const auto csvFiles = [&] {
        return QDir(QString::fromStdString(folderPath()))
            .entryList({QStringLiteral("*.csv")}, QDir::Files);
    };
    const auto lineCount = [&](const QString& name) {
        QFile file(QDir(QString::fromStdString(folderPath())).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : -1;
    };

    at("2024-05-06 10:00:05");
    ASSERT_NO_FATAL_FAILURE(connectByClick());
    ASSERT_NO_FATAL_FAILURE(expectFrameShown("7,00"));
    QTest::mouseClick(window.CheckBox1, Qt::LeftButton);
    ASSERT_TRUE(window.CheckBox1->isChecked());
    ASSERT_NO_FATAL_FAILURE(expectFrameShown("7,01")); // starts the file
    at("2024-05-06 10:01:05");
    ASSERT_NO_FATAL_FAILURE(expectFrameShown("7,02"));
    ASSERT_EQ(csvFiles().size(), 1);
    const QString file = csvFiles()[0];
    const std::string logName = window.LogFileName;
    EXPECT_EQ(lineCount(file), 3) << "the header and two rows";

    link->unplug();
    ASSERT_TRUE(waitForConnected(false));
    at("2024-05-06 10:02:05");
    link->plugIn();
    ASSERT_TRUE(waitForConnected(true));
    ASSERT_NO_FATAL_FAILURE(expectFrameShown("7,03"));
    at("2024-05-06 10:03:05");
    ASSERT_NO_FATAL_FAILURE(expectFrameShown("7,04"));

    EXPECT_TRUE(window.CheckBox1->isChecked());
    EXPECT_EQ(csvFiles(), QStringList{file}) << "a new log file after the reconnection";
    EXPECT_EQ(window.LogFileName, logName);
    EXPECT_EQ(lineCount(file), 5) << "the rows go on in the same file";
}

TEST_F(LostDevice, TheWatchEndsWhenTheUserClicksTheSwitch) {
    TForm1& window = *form;
    ASSERT_NO_FATAL_FAILURE(connectByClick());
    ASSERT_NO_FATAL_FAILURE(expectFrameShown("7,01"));
    link->unplug();
    ASSERT_TRUE(waitForConnected(false));
    ASSERT_TRUE(window.DeviceWatch1->isWatching());

    // An ordinary connect, with its error box, since the device is still away; then off.
    clickSwitch();
    expectedErrors = {QStringLiteral("Unable to open com port (Error: 2)")};
    EXPECT_EQ(desktop.errors, expectedErrors);
    EXPECT_FALSE(window.DeviceWatch1->isWatching());
    clickSwitch();
    EXPECT_FALSE(window.RxSwitch1->isOn());

    link->plugIn();
    QTest::qWait(1500); // three looks of a watch that would still run
    EXPECT_FALSE(window.ComPort->isOpen());
    EXPECT_FALSE(window.RxSwitch1->isOn());
    expectControlState(window, false);
    EXPECT_EQ(desktop.notifications.size(), 1) << notices().toStdString();
}

TEST_F(LostDevice, TheWatchEndsWhenTheUserClicksAPortButton) {
    for (const bool next : {true, false}) {
        SCOPED_TRACE(next ? "SpeedButton18" : "SpeedButton17");
        TForm1& window = *form;
        desktop.notifications.clear();
        ASSERT_NO_FATAL_FAILURE(connectByClick());
        ASSERT_NO_FATAL_FAILURE(expectFrameShown(next ? "7,01" : "7,02"));
        link->unplug();
        ASSERT_TRUE(waitForConnected(false));
        ASSERT_TRUE(window.DeviceWatch1->isWatching());

        QTest::mouseClick(next ? window.SpeedButton18 : window.SpeedButton17, Qt::LeftButton);
        EXPECT_FALSE(window.DeviceWatch1->isWatching());
        EXPECT_TRUE(window.Edit1->text().startsWith(QStringLiteral("COM")));
        link->plugIn();
        QTest::qWait(1200);
        EXPECT_FALSE(window.ComPort->isOpen());
        EXPECT_FALSE(window.RxSwitch1->isOn());
        EXPECT_EQ(desktop.notifications.size(), 1) << notices().toStdString();

        // The next round starts from the link again, as a fresh window would.
        window.Edit1->setText(QString::fromStdString(link->path()));
        window.ComPort->setPortName(window.Edit1->text());
    }
}

TEST_F(LostDevice, AnOpenThatFailsWhileThePathIsThereIsRetriedQuietly) {
    TForm1& window = *form;
    ASSERT_NO_FATAL_FAILURE(connectByClick());
    ASSERT_NO_FATAL_FAILURE(expectFrameShown("7,01"));
    link->unplug();
    ASSERT_TRUE(waitForConnected(false));

    // Something is at the path that does not open as a serial port: /dev/null, a regular file
    // (an open there raises "SetCommState function failed"). No box, no further notice, and no
    // more than two tries a second.
    const std::string plainFile = folderPath() + "/not-a-port";
    QFile(QString::fromStdString(plainFile)).open(QIODevice::WriteOnly);
    for (const std::string& target : {std::string("/dev/null"), plainFile}) {
        SCOPED_TRACE(target);
        link->pointAt(target);
        QElapsedTimer clock;
        clock.start();
        const long looksBefore = window.DeviceWatch1->looks();
        QTest::qWait(1600);
        const long tries = window.DeviceWatch1->looks() - looksBefore;
        EXPECT_GE(tries, 1) << "the watch gave up";
        EXPECT_LE(tries, clock.elapsed() / 500 + 1);
        EXPECT_FALSE(window.ComPort->isOpen());
        EXPECT_FALSE(window.RxSwitch1->isOn());
        EXPECT_TRUE(window.DeviceWatch1->isWatching());
        EXPECT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join(u'\n').toStdString();
        EXPECT_EQ(desktop.notifications.size(), 1) << notices().toStdString();
    }

    link->plugIn();
    ASSERT_TRUE(waitForConnected(true));
    EXPECT_EQ(desktop.notifications.size(), 2) << notices().toStdString();
    ASSERT_NO_FATAL_FAILURE(expectFrameShown("7,05"));
}

TEST_F(LostDevice, TheCloseEndsTheWatch) {
    TForm1& window = *form;
    ASSERT_NO_FATAL_FAILURE(connectByClick());
    link->unplug();
    ASSERT_TRUE(waitForConnected(false));
    ASSERT_TRUE(window.DeviceWatch1->isWatching());
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.DeviceWatch1->isWatching());
    link->plugIn();
    QTest::qWait(800);
    EXPECT_FALSE(window.ComPort->isOpen());
}

// The real simulator hangs up at its fourth frame and makes a new pseudo-terminal behind its
// link 0.1 s later, as an adapter that resets does. (Meanwhile its link points at the closed
// pseudo-terminal, whose number the next one opened on the machine may take, hence the short
// time: the window would hold that one a while, and follow the link again when it goes.)
TEST_F(LostDevice, TheSimulatorsHangUpAndReturnAreFollowedWithoutAClick) {
    TForm1& window = *form;
    const std::string simLink = folderPath() + "/sim-link";
    SimProcess sim(
        {"--link", simLink, "--interval-ms", "250", "--fault", "4:hangup", "--reopen-ms", "100"});
    const auto announced = sim.nextLine(std::chrono::milliseconds(5000));
    ASSERT_TRUE(announced && announced->ends_with(" linked at " + simLink))
        << announced.value_or("(nothing)");
    window.Edit1->setText(QString::fromStdString(simLink));
    window.ComPort->setPortName(window.Edit1->text());
    ASSERT_NO_FATAL_FAILURE(connectByClick());

    ASSERT_TRUE(waitFor([&] { return window.Reception.validFramesHandled() >= 1; }, 5000));
    ASSERT_TRUE(waitForConnected(false, 10000)) << "the hang-up was not shown";
    expectControlState(window, false);
    EXPECT_EQ(desktop.notifications.size(), 1) << notices().toStdString();
    const long framesBefore = window.Reception.validFramesHandled();

    ASSERT_TRUE(waitForConnected(true, 10000)) << "the window did not follow the new device";
    expectControlState(window, true);
    ASSERT_TRUE(
        waitFor([&] { return window.Reception.validFramesHandled() >= framesBefore + 2; }, 10000))
        << "no frames after the reconnection";
    EXPECT_TRUE(window.FrameValid);
    EXPECT_TRUE(window.Label7->isVisible());
    EXPECT_EQ(desktop.notifications.size(), 2) << notices().toStdString();

    form.reset();
    sim.signal(SIGTERM);
    sim.waitForExit(std::chrono::milliseconds(5000));
}

} // namespace
} // namespace tivrel::test
