// Two windows logging into one folder, started in the same second: each makes a file of its
// own (the second takes the next second's name, never the first one's file), and each keeps
// its own rows in it to the end name.
#include "tests/support/window/LogWindowFixture.h"

#include <QCheckBox>

using tivrel::test::FakeDesktop;
using tivrel::test::LogWindowFixture;
using tivrel::test::testFrame;

namespace {

const std::string kHeader = "Time;PH;PHmin;PHmax;PPM;KH;Alarm;OUT O2;OUT CO2\r\n";

std::string row(const char* time, const char* ppm) {
    return std::string(time) + ";7,05;6,90;7,10;" + ppm + ";7;20;on;off\r\n";
}

// A window's frame at that moment of its own clock; true when it was taken as valid.
bool receiveAt(TForm1& window, FakeDesktop& desktop, const char* moment, const char* ppm) {
    desktop.clock = QDateTime::fromString(QString::fromLatin1(moment), "yyyy-MM-dd hh:mm:ss");
    window.Timer1Timer();
    const long before = window.Reception.validFramesHandled();
    window.Reception.receive(tivrel::test::onWire(testFrame(ppm)));
    return window.Reception.validFramesHandled() > before;
}

TEST_F(LogWindowFixture, TwoWindowsInOneFolderInTheSameSecondKeepTheirOwnFiles) {
    TForm1& first = createShown();
    FakeDesktop secondDesktop;
    secondDesktop.realPauses = false;
    secondDesktop.formats = desktop.formats;
    TForm1 second(secondDesktop);
    second.show();

    first.CheckBox1->setChecked(true);
    second.CheckBox1->setChecked(true);
    ASSERT_TRUE(receiveAt(first, desktop, "2009-03-14 08:15:02", "15,5"));
    ASSERT_TRUE(receiveAt(second, secondDesktop, "2009-03-14 08:15:02", "99,9"));
    ASSERT_TRUE(receiveAt(second, secondDesktop, "2009-03-14 08:16:02", "99,9"));
    ASSERT_TRUE(receiveAt(first, desktop, "2009-03-14 08:16:02", "15,5"));
    EXPECT_EQ(
        logFiles(),
        (std::map<std::string, std::string>{
            {"2009-03-14 {081502}.csv", kHeader + row("08:15:02", "15,5") + row("08:16", "15,5")},
            {"2009-03-14 {081503}.csv", kHeader + row("08:15:02", "99,9") + row("08:16", "99,9")},
        }));

    first.CheckBox1->setChecked(false);
    second.CheckBox1->setChecked(false);
    ASSERT_TRUE(receiveAt(second, secondDesktop, "2009-03-14 08:17:00", "99,9"));
    ASSERT_TRUE(receiveAt(first, desktop, "2009-03-14 08:17:00", "15,5"));
    EXPECT_EQ(logFiles(), (std::map<std::string, std::string>{
                              {"2009-03-14 {081502}    2009-03-14 {081700}.csv",
                               kHeader + row("08:15:02", "15,5") + row("08:16", "15,5")},
                              {"2009-03-14 {081503}    2009-03-14 {081700}.csv",
                               kHeader + row("08:15:02", "99,9") + row("08:16", "99,9")},
                          }));
    EXPECT_TRUE(desktop.errors.isEmpty());
    EXPECT_TRUE(secondDesktop.errors.isEmpty());
    EXPECT_TRUE(desktop.notifications.isEmpty());
    EXPECT_TRUE(secondDesktop.notifications.isEmpty());
}

} // namespace
