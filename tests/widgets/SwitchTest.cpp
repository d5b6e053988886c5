/*
 * Drives a tivrel::Switch with QTest mouse events inside a shown window and checks its on/off
 * state against a count of its clicked signals. The fixture builds a grey and a red 41×27 image,
 * places the switch at 49×29 in a 200×100 window, and connects a handler that counts clicks and
 * records what isOn() reports during emission. Each test can then tell whether the state had
 * already flipped when clicked fired.
 */
#include "widgets/Switch.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class SwitchClicks : public ::testing::Test {
protected:
    // The constructor waits until the window is exposed, so the tests' mouse events reach a widget
    // that is on screen.
    SwitchClicks() {
        QImage off(41, 27, QImage::Format_RGB32);
        off.fill(Qt::gray);
        QImage on(41, 27, QImage::Format_RGB32);
        on.fill(Qt::red);
        toggle = new tivrel::Switch(off, on, &window);
        toggle->setGeometry(0, 0, 49, 29);
        // The handler reads isOn() while the signal is being delivered, so stateSeenByHandler
        // being true after the first click shows the flip happened before clicked was emitted.
        QObject::connect(toggle, &tivrel::Switch::clicked, [this] {
            clicks++;
            stateSeenByHandler = toggle->isOn();
        });
        window.resize(200, 100);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }
    QWidget window;
    tivrel::Switch* toggle = nullptr;
    int clicks = 0;
    bool stateSeenByHandler = false;
};

TEST_F(SwitchClicks, AClickFlipsItAndTheHandlerSeesTheNewState) {
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(stateSeenByHandler);
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(stateSeenByHandler);
}

TEST_F(SwitchClicks, APressReleasedOutsideLeavesItAsItWas) {
    QTest::mousePress(toggle, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(toggle->isOn()); // the press shows the new state at once
    // Point (120, 60) lies outside the switch's 49×29 geometry, so the press is let go away from
    // it: the shown state returns to off and clicked is not emitted.
    QTest::mouseRelease(toggle, Qt::LeftButton, {}, QPoint(120, 60));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(toggle->isOn());
}

TEST_F(SwitchClicks, OtherButtonsAndDisabledSwitchDoNothing) {
    QTest::mouseClick(toggle, Qt::RightButton, {}, QPoint(20, 10));
    toggle->setEnabled(false);
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(toggle->isOn());
}

// setOn flips the state without emitting clicked, and a later click starts from that state: on
// goes to off, so the handler sees false.
TEST_F(SwitchClicks, SettingTheStateRunsNoHandlerAndAClickGoesOnFromIt) {
    toggle->setOn(true);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(stateSeenByHandler);
    toggle->setOn(false);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(clicks, 1);
}

} // namespace
