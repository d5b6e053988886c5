// The clock labels, ClockMinute and the clock timer of the window.
#include "tests/support/window/LogWindowFixture.h"
#include "widgets/ClickLabel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

using tivrel::test::FakeDesktop;
using tivrel::test::LogWindowFixture;

namespace {

// One set of user formats, a moment in "yyyy-MM-dd hh:mm:ss" form, and the four texts the window
// must show once its clock reads that moment.
struct ClockCase {
    const char* name;
    tivrel::DateTimeFormats formats;
    const char* moment;
    const char* date;    // Label4
    const char* time;    // Label5
    const char* weekday; // Label3
    const char* minute;  // ClockMinute
};

// Tests are named after their case; the case prints as its name.
void PrintTo(const ClockCase& c, std::ostream* out) {
    *out << c.name;
}

class ClockLabels : public LogWindowFixture, public ::testing::WithParamInterface<ClockCase> {};

// The formats go onto the fake desktop before create(), so they are in place before the window
// exists.
TEST_P(ClockLabels, ShowTheUsersFormatsAndKeepTheClocksMinute) {
    const ClockCase& c = GetParam();
    desktop.formats = c.formats;
    TForm1& window = create();
    at(c.moment);
    EXPECT_EQ(window.Label4->text(), QString::fromUtf8(c.date));
    EXPECT_EQ(window.Label5->text(), QString::fromUtf8(c.time));
    EXPECT_EQ(window.Label3->text(), QString::fromUtf8(c.weekday));
    // ClockMinute is the two-digit minute wherever the format puts it. For example, "09時05分07秒"
    // and "23.59.59" give "05" and "59".
    EXPECT_EQ(window.ClockMinute, c.minute);
}

// The last argument names each instance after its case's name field. The weekday only changes with
// the date: every case on 14 March expects the same name.
INSTANTIATE_TEST_SUITE_P(
    Formats, ClockLabels,
    ::testing::Values(ClockCase{"TwoDigitHours",
                                {"%d/%m/%Y", "%H:%M:%S"},
                                "2009-03-14 09:05:07",
                                "14/03/2009",
                                "09:05:07",
                                "Sobota",
                                "05"},
                      ClockCase{"OneDigitHour",
                                {"%Y-%m-%d", "%-H:%M:%S"},
                                "2009-03-14 09:05:07",
                                "2009-03-14",
                                "9:05:07",
                                "Sobota",
                                "05"},
                      ClockCase{"BlankPaddedHour",
                                {"%d.%m.%Y", "%k:%M:%S"},
                                "2009-03-14 09:05:07",
                                "14.03.2009",
                                " 9:05:07",
                                "Sobota",
                                "05"},
                      ClockCase{"TwelveHourClock",
                                {"%m/%d/%y", "%I:%M:%S %p"},
                                "2009-03-15 21:05:07",
                                "03/15/09",
                                "09:05:07 PM",
                                "Niedziela",
                                "05"},
                      ClockCase{"PointSeparator",
                                {"%d.%m.%Y", "%H.%M.%S"},
                                "2009-03-16 23:59:59",
                                "16.03.2009",
                                "23.59.59",
                                "Poniedziałek",
                                "59"},
                      // The formats of ja_JP, zh_CN and ko_KR, whose minute is not the time
                      // text's 4th and 5th bytes, nor (in Korean) its 4th and 5th characters.
                      ClockCase{"Japanese",
                                {"%Y年%m月%d日", "%H時%M分%S秒"},
                                "2009-03-14 09:05:07",
                                "2009年03月14日",
                                "09時05分07秒",
                                "Sobota",
                                "05"},
                      ClockCase{"Chinese",
                                {"%Y年%m月%d日", "%H时%M分%S秒"},
                                "2009-03-14 09:36:07",
                                "2009年03月14日",
                                "09时36分07秒",
                                "Sobota",
                                "36"},
                      ClockCase{"Korean",
                                {"%Y년 %m월 %d일", "%H시 %M분 %S초"},
                                "2009-03-14 09:47:07",
                                "2009년 03월 14일",
                                "09시 47분 07초",
                                "Sobota",
                                "47"}),
    [](const auto& param) { return std::string(param.param.name); });

// One window is moved through seven noons, Sunday 8 to Saturday 14 March 2009, so the weekday
// label must follow each new date rather than keep the first one.
TEST_F(LogWindowFixture, TheWeekdayNameFollowsTheDateThroughAWeek) {
    TForm1& window = create();
    const std::vector<std::pair<const char*, const char*>> week = {
        {"2009-03-08 12:00:00", "Niedziela"}, {"2009-03-09 12:00:00", "Poniedziałek"},
        {"2009-03-10 12:00:00", "Wtorek"},    {"2009-03-11 12:00:00", "Środa"},
        {"2009-03-12 12:00:00", "Czwartek"},  {"2009-03-13 12:00:00", "Piątek"},
        {"2009-03-14 12:00:00", "Sobota"}};
    for (const auto& [moment, name] : week) {
        at(moment);
        EXPECT_EQ(window.Label3->text(), QString::fromUtf8(name)) << moment;
    }
}

// ClockMinute is still empty straight after create(), so the first tick comes from the event loop,
// which waitFor runs for up to 1000 ms.
TEST_F(LogWindowFixture, TheClockTicksRightAfterCreationAndReArmsForTheNextSecond) {
    desktop.clock = QDateTime::fromString("2009-03-14 08:15:02", "yyyy-MM-dd hh:mm:ss");
    TForm1& window = create();
    EXPECT_EQ(window.ClockMinute, "") << "empty before the first tick";
    ASSERT_TRUE(waitFor([&] { return !window.ClockMinute.empty(); }, 1000));
    EXPECT_EQ(window.ClockMinute, "15");
    EXPECT_EQ(window.Label5->text(), QStringLiteral("08:15:02"));
    EXPECT_EQ(window.Label4->text(), QStringLiteral("2009-03-14"));

    // Each tick aims the next one just past the next whole second of the clock.
    for (const int millisecond : {0, 500, 990}) {
        // Calling Timer1Timer directly with a millisecond part of 0, 500 or 990 requires a
        // single-shot interval in [1000 − ms, 1000 − ms + 100). For 990 that range is 10 to 109
        // ms.
        desktop.clock = QDateTime(QDate(2009, 3, 14), QTime(8, 15, 2, millisecond));
        window.Timer1Timer();
        EXPECT_TRUE(window.Timer1->isActive());
        EXPECT_TRUE(window.Timer1->isSingleShot());
        EXPECT_GE(window.Timer1->interval(), 1000 - millisecond) << millisecond;
        EXPECT_LT(window.Timer1->interval(), 1000 - millisecond + 100) << millisecond;
    }
}

// Label5 is disabled before any connection, yet its text must still change.
TEST_F(LogWindowFixture, TheClockKeepsRunningWhileDisconnected) {
    TForm1& window = create();
    ASSERT_FALSE(window.Label5->isEnabled());
    desktop.clock = QDateTime::fromString("2009-03-14 08:15:02", "yyyy-MM-dd hh:mm:ss");
    ASSERT_TRUE(waitFor([&] { return window.Label5->text() == QStringLiteral("08:15:02"); }));
    // The 2500 ms wait can only succeed if the timer fires again after the tick that showed
    // 08:15:02.
    desktop.clock = desktop.clock->addSecs(1);
    EXPECT_TRUE(waitFor([&] { return window.Label5->text() == QStringLiteral("08:15:03"); }, 2500))
        << "the timer ticked once and stopped";
}

// The screen-size warning is shown while the window is being created; its message window runs
// an event loop of its own, in which the clock already ticks.
class WarningThatWaits : public FakeDesktop {
public:
    // While showMessage has not returned, the window is still being built. Pumping events here
    // shows whether its clock can tick inside the message's own loop.
    void showMessage(const QString& caption, const QString& text, QWidget* owner) override {
        FakeDesktop::showMessage(caption, text, owner);
        // The window under construction is found among the top-level widgets. qobject_cast returns
        // null for every widget that is not a TForm1, so those are skipped.
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* widget : windows)
            if (auto* window = qobject_cast<TForm1*>(widget))
                tickedDuringWarning = loopUntilTicked(*window);
    }
    bool tickedDuringWarning = false;

private:
    // Processes events in slices of up to 10 ms for at most 2000 ms, and returns whether
    // ClockMinute was filled in that time.
    static bool loopUntilTicked(const TForm1& window) {
        QElapsedTimer waited;
        waited.start();
        while (window.ClockMinute.empty() && waited.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return !window.ClockMinute.empty();
    }
};

// 640×480 is below the 800×600 minimum, so building the window must show exactly one message. The
// window is made directly on this desktop so that its showMessage override is the one called.
TEST_F(LogWindowFixture, TheClockTicksWhileTheScreenSizeWarningIsOpen) {
    WarningThatWaits desktopWithWarning;
    desktopWithWarning.screen = QSize(640, 480);
    desktopWithWarning.clock = QDateTime::fromString("2009-03-14 08:15:02", "yyyy-MM-dd hh:mm:ss");
    TForm1 window(desktopWithWarning);
    ASSERT_EQ(desktopWithWarning.messages.size(), 1);
    EXPECT_TRUE(desktopWithWarning.tickedDuringWarning);
}

} // namespace
