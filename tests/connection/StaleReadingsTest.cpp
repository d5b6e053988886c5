// A device that stays connected but goes silent: once no valid frame has come for the stale
// interval (10 s; shortened here so that no test waits for it), the readings show stale (the link
// symbol gone, the figures in the disabled style, the frame no longer counting for a fetch) with
// one notice, and the next valid frame brings them back.

#include "core/link/StaleWatch.h"
#include "serial/ComPort.h"
#include "serial/DeviceWatch.h"
#include "tests/support/window/ConnectionNotices.h"
#include "tests/support/window/ControlStates.h"
#include "tests/support/window/LinkedWindow.h"
#include "widgets/Switch.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tivrel::test {
namespace {

// Fixture with the stale interval cut to 300 ms. It must be set after LinkedWindow::SetUp, which
// builds the form, so a silent link turns stale well inside the 5000 ms that each waitFor below
// allows.
class StaleReadings : public LinkedWindow {
protected:
    void SetUp() override {
        LinkedWindow::SetUp();
        form->staleAfterMs = 300;
    }

    // These seven labels are the figures that count as readings; expectStaleLook requires each of
    // them to stay visible and to be enabled only while live.
    std::vector<QLabel*> readings() const {
        return {form->Label7,  form->Label8,  form->Label9, form->Label11,
                form->Label12, form->Label17, form->Label23};
    }
    // Checks the stale and live looks as a whole: the flag, the link symbol Image4 shown only when
    // live, and every reading kept on screen but greyed when stale. Call it only after a frame has
    // been shown, because before the first frame Label7 and Image4 are hidden (see
    // AConnectionThatNeverSpeaksTurnsStaleToo).
    void expectStaleLook(bool stale) {
        EXPECT_EQ(form->ReadingsStale, stale);
        EXPECT_EQ(form->Image4->isVisible(), !stale);
        for (QLabel* label : readings()) {
            EXPECT_TRUE(label->isVisible()) << label->text().toStdString();
            EXPECT_EQ(label->isEnabled(), !stale) << label->text().toStdString();
        }
        // The outputs' pictures are readings too (the frame shows the O2 output on).
        EXPECT_TRUE(form->Image2->isVisible());
        // Image2 is checked for both visibility and enablement, because the frames sent here show
        // that output on.
        EXPECT_EQ(form->Image2->isEnabled(), !stale);
        // Image1 is checked only for enablement; these tests never fix whether it is shown.
        EXPECT_EQ(form->Image1->isEnabled(), !stale);
    }
};

// This is a plain TEST, not the fixture, so the default of 10000 ms is seen before any shortening.
// A window that was never connected runs neither the stale timer nor the device watch.
TEST(StaleInterval, IsTenSecondsAndTheTimerRunsOnlyWhileConnected) {
    FakeDesktop desktop;
    TForm1 window(desktop);
    EXPECT_EQ(window.staleAfterMs, 10000);
    EXPECT_FALSE(window.StaleTimer->isActive());
    EXPECT_FALSE(window.DeviceWatch1->isWatching());
}

TEST_F(StaleReadings, ShowStaleWithOneNoticeAndTheNextFrameBringsThemBack) {
    TForm1& window = *form;
    ASSERT_NO_FATAL_FAILURE(connectByClick());
    EXPECT_TRUE(window.StaleTimer->isActive());
    ASSERT_NO_FATAL_FAILURE(expectFrameShown("7,01"));
    expectStaleLook(false);

    // Nothing follows 7,01, so after 300 ms of silence the window turns stale.
    ASSERT_TRUE(waitFor([&] { return window.ReadingsStale; }, 5000));
    expectStaleLook(true);
    // A stale window clears FrameValid, and that is what keeps a fetch from taking the old
    // figures.
    EXPECT_FALSE(window.FrameValid) << "stale readings must not be fetched";
    EXPECT_EQ(window.Label7->text(), QStringLiteral("7.01")) << "the last figures stay, greyed";
    // Stale is not a disconnection: the controls keep their connected state and the switch stays
    // on.
    expectControlState(window, true);
    EXPECT_TRUE(window.RxSwitch1->isOn());
    ASSERT_EQ(desktop.notifications.size(), 1) << notices().toStdString();
    EXPECT_TRUE(desktop.notifications[0].contains(QString::fromStdString(link->path())));
    EXPECT_EQ(staleNotices(desktop), desktop.notifications);

    // Silence goes on: no more notices.
    QTest::qWait(1000);
    EXPECT_EQ(desktop.notifications.size(), 1) << notices().toStdString();

    // One valid frame is enough to end the stale state and restart the timer. The count goes from
    // 1 to 2: one notice of staleness, one that the readings are back.
    ASSERT_NO_FATAL_FAILURE(expectFrameShown("7,02"));
    expectStaleLook(false);
    EXPECT_TRUE(window.FrameValid);
    EXPECT_TRUE(window.StaleTimer->isActive());
    ASSERT_EQ(desktop.notifications.size(), 2) << "one notice that the readings are back";

    // And again the next time.
    ASSERT_TRUE(waitFor([&] { return window.ReadingsStale; }, 5000));
    // A second silence and return each add one notice, giving 4. Each change between stale and
    // live is told once, however long the silence lasts.
    ASSERT_NO_FATAL_FAILURE(expectFrameShown("7,03"));
    EXPECT_EQ(desktop.notifications.size(), 4) << notices().toStdString();
}

// The interval is 1500 ms, and 15 frames about 200 ms apart span at least 3 s, twice the interval.
// The readings stay live only if each frame restarts the timer.
TEST_F(StaleReadings, FramesInTimeKeepTheReadingsLive) {
    TForm1& window = *form;
    window.staleAfterMs = 1500;
    ASSERT_NO_FATAL_FAILURE(connectByClick());
    for (int i = 0; i < 15; ++i) {
        ASSERT_NO_FATAL_FAILURE(expectFrameShown(i % 2 ? "7,01" : "7,02"));
        QTest::qWait(200);
    }
    expectStaleLook(false);
    EXPECT_TRUE(desktop.notifications.isEmpty()) << notices().toStdString();
}

TEST_F(StaleReadings, AConnectionThatNeverSpeaksTurnsStaleToo) {
    TForm1& window = *form;
    ASSERT_NO_FATAL_FAILURE(connectByClick());
    ASSERT_TRUE(waitFor([&] { return window.ReadingsStale; }, 5000));
    EXPECT_EQ(desktop.notifications.size(), 1) << notices().toStdString();
    // With no frame yet, turning stale leaves the reading hidden; no greyed empty figure is shown.
    EXPECT_FALSE(window.Label7->isVisible()) << "no reading shown yet";
    EXPECT_FALSE(window.Image4->isVisible());
    ASSERT_NO_FATAL_FAILURE(expectFrameShown("7,01"));
    expectStaleLook(false);
}

TEST_F(StaleReadings, APortSilentSinceTheConnectionIsNamedWithThePortList) {
    TForm1& window = *form;
    ASSERT_NO_FATAL_FAILURE(connectByClick());
    ASSERT_TRUE(waitFor([&] { return window.ReadingsStale; }, 5000));
    const QString path = QString::fromStdString(link->path());
    EXPECT_EQ(desktop.notifications,
              QStringList{QString::fromUtf8("Brak odczytów z Tivrel-7|Port ") + path +
                          QString::fromUtf8(" jest otwarty, ale od połączenia (1 s) nie nadszedł "
                                            "z niego żaden poprawny odczyt. Być może Tivrel-7 "
                                            "jest podłączony do innego portu: rozłącz, kliknij "
                                            "pole portu i wybierz port z listy.")});

    // A device that has spoken and then goes quiet is the right one: the usual notice.
    ASSERT_NO_FATAL_FAILURE(expectFrameShown("7,01"));
    // The list is cleared so that the next check sees only the notice of this second silence. That
    // notice must lack the port-list advice, because the device has already spoken.
    desktop.notifications.clear();
    ASSERT_TRUE(waitFor([&] { return window.ReadingsStale; }, 5000));
    ASSERT_EQ(desktop.notifications.size(), 1);
    EXPECT_FALSE(desktop.notifications[0].contains(QString::fromUtf8("z listy")))
        << notices().toStdString();

    // A new connection starts silent again.
    clickSwitch();
    desktop.notifications.clear();
    ASSERT_NO_FATAL_FAILURE(connectByClick());
    ASSERT_TRUE(waitFor([&] { return window.ReadingsStale; }, 5000));
    ASSERT_EQ(desktop.notifications.size(), 1);
    EXPECT_TRUE(desktop.notifications[0].contains(QString::fromUtf8("z listy")))
        << notices().toStdString();
}

TEST_F(StaleReadings, TheTimerDoesNotRunWhileDisconnected) {
    TForm1& window = *form;
    ASSERT_NO_FATAL_FAILURE(connectByClick());
    ASSERT_NO_FATAL_FAILURE(expectFrameShown("7,01"));
    clickSwitch();
    // Disconnecting stops the timer. The 800 ms wait, well past 300 ms, shows that no stale state
    // or notice can come while disconnected.
    EXPECT_FALSE(window.StaleTimer->isActive());
    QTest::qWait(800);
    EXPECT_FALSE(window.ReadingsStale);
    EXPECT_TRUE(desktop.notifications.isEmpty()) << notices().toStdString();

    // A stale look does not outlive the connection: the next one starts live.
    ASSERT_NO_FATAL_FAILURE(connectByClick());
    ASSERT_TRUE(waitFor([&] { return window.ReadingsStale; }, 5000));
    clickSwitch();
    // Disconnecting also clears the stale flag and re-enables the labels, so the next connection
    // starts live.
    EXPECT_FALSE(window.ReadingsStale);
    for (QLabel* label : readings())
        EXPECT_TRUE(label->isEnabled());
    ASSERT_NO_FATAL_FAILURE(connectByClick());
    ASSERT_NO_FATAL_FAILURE(expectFrameShown("7,02"));
    expectStaleLook(false);
    // That connection starts live, so its first frame sends no back notice. The only notice is the
    // stale one from the second connection.
    EXPECT_EQ(desktop.notifications.size(), 1) << notices().toStdString();
}

TEST_F(StaleReadings, ALostDeviceEndsTheStaleLookAndItsTimer) {
    TForm1& window = *form;
    ASSERT_NO_FATAL_FAILURE(connectByClick());
    ASSERT_NO_FATAL_FAILURE(expectFrameShown("7,01"));
    ASSERT_TRUE(waitFor([&] { return window.ReadingsStale; }, 5000));
    link->unplug();
    ASSERT_TRUE(waitForConnected(false));
    // Losing the device stops the stale timer and ends the stale look. The 800 ms wait then shows
    // that nothing more comes beyond the stale notice and the lost notice.
    EXPECT_FALSE(window.StaleTimer->isActive());
    EXPECT_FALSE(window.ReadingsStale);
    QTest::qWait(800);
    EXPECT_EQ(desktop.notifications.size(), 2) << "stale, then lost: " << notices().toStdString();
}

} // namespace
} // namespace tivrel::test
