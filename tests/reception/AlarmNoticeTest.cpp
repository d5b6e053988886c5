// The pH alarm through the real window: frames from the device side of a pseudo-terminal, and
// the desktop notifications the window sends for them.
#include "serial/ComPort.h"
#include "tests/support/window/ConnectedWindow.h"
#include "widgets/Switch.h"

#include <QTest>
#include <string>

namespace tivrel::test {
namespace {

// The device's factory range 6,90 - 7,10 with margin 20: alarm limits 6,70 and 7,30.
Lines frameWithPh(const std::string& ph) {
    return linesOf(DeviceFrame{.ph = ph});
}

// Starts each test with the clock fixed and the start-up line passed, so the first delivered pH is
// shown and counted.
class AlarmNotices : public ConnectedWindow {
protected:
    // The clock is set before ConnectedWindow::SetUp creates the window, so the first notification
    // already carries 03:12:05.
    void SetUp() override {
        desktop.clock = QDateTime(QDate(2026, 3, 14), QTime(3, 12, 5));
        ConnectedWindow::SetUp();
        passStartUpLine();
    }

    // Each pH goes out as a frame of its own, in a receive event of its own.
    void deliverPhs(std::initializer_list<const char*> phs) {
        for (const char* ph : phs)
            deliverFrame(frameWithPh(ph));
    }

    // The first click disconnects and the second reconnects to the same terminal, at the point
    // SetUp clicks.
    void switchOffAndOn() {
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(form->RxSwitch1, Qt::LeftButton, {}, QPoint(24, 14));
        ASSERT_TRUE(form->ComPort->isOpen());
    }
};

// A notice takes three frames in a row beyond a limit: 7,31 never comes three times in a row,
// while 7,45, 7,46 and 7,47 give one notice with the third pH. The return likewise takes three
// frames between the limits: 7,28, 7,10, 7,00 gives it at the new time of 03:40:00. In the last
// run 6,69 appears at most twice in a row.
TEST_F(AlarmNotices, OneWhenThePhLeavesOneWhenItIsBackNoneWhileItHovers) {
    deliverPhs({"7,05", "7,29", "7,30", "7,31", "7,30", "7,31", "7,31", "7,29"});
    EXPECT_EQ(desktop.notifications, QStringList()) << "a pH at the limit is no alarm";

    deliverPhs({"7,45", "7,46", "7,47"});
    ASSERT_EQ(desktop.notifications.size(), 1);
    EXPECT_EQ(desktop.notifications[0],
              QString::fromUtf8("pH poza progami alarmu|pH 7,47 powyżej górnego progu alarmu "
                                "(progi 6,70 – 7,30), godz. 03:12:05."));

    deliverPhs({"7,50", "7,29", "7,31", "7,29", "7,30", "7,31", "7,29", "7,29", "7,31"});
    EXPECT_EQ(desktop.notifications.size(), 1) << "a pH hovering at the limit repeats nothing";

    desktop.clock = QDateTime(QDate(2026, 3, 14), QTime(3, 40, 0));
    deliverPhs({"7,28", "7,10", "7,00"});
    ASSERT_EQ(desktop.notifications.size(), 2);
    EXPECT_EQ(desktop.notifications[1],
              QString::fromUtf8("pH wróciło między progi alarmu|pH 7,00 między progami alarmu "
                                "(progi 6,70 – 7,30), godz. 03:40:00."));

    deliverPhs({"7,00", "6,70", "6,69", "6,70", "6,69", "6,69", "7,00"});
    EXPECT_EQ(desktop.notifications.size(), 2);
}

// The told alarm state survives switching off and on. Four more 6,50s stay silent, while three
// 7,00s still bring the return notice.
TEST_F(AlarmNotices, AReconnectToTheSamePortDoesNotRepeatAnAlarmAlreadyTold) {
    deliverPhs({"6,50", "6,50", "6,50"});
    ASSERT_EQ(desktop.notifications.size(), 1);
    switchOffAndOn();
    deliverPhs({"6,50", "6,50", "6,50", "6,50"});
    EXPECT_EQ(desktop.notifications.size(), 1);
    deliverPhs({"7,00", "7,00", "7,00"});
    ASSERT_EQ(desktop.notifications.size(), 2);
    EXPECT_TRUE(desktop.notifications[1].startsWith(QString::fromUtf8("pH wróciło")));
}

// A frame with KH 8,5 is not shown. The two 7,45s before it and the one after make three, so the
// notice comes only after the later 7,45.
TEST_F(AlarmNotices, FramesWhoseLimitsAreNotShownNeitherCountNorBreakARun) {
    const Lines unreadableKh = linesOf(DeviceFrame{.ph = "7,45", .kh = "8,5"});
    deliverPhs({"7,45", "7,45"});
    deliverFrame(unreadableKh);
    deliverFrame(unreadableKh);
    EXPECT_EQ(desktop.notifications, QStringList());
    deliverPhs({"7,45"});
    EXPECT_EQ(desktop.notifications.size(), 1);
}

} // namespace
} // namespace tivrel::test
