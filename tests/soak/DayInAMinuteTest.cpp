// A whole day of frames, one a second, through the real port, receive event and log, with the
// window's clock advanced by the test instead of the wall clock: the log must hold exactly one
// row per clock minute, every row well formed, and the program's memory must stay flat.
#include "core/DateText.h"
#include "serial/ComPort.h"
#include "tests/support/DeviceFrame.h"
#include "tests/support/window/PtyWindow.h"
#include "widgets/Switch.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <fstream>
#include <unistd.h>

namespace {

using tivrel::test::DeviceFrame;
using tivrel::test::PtyLogWindow;

// An address-checked build keeps freed memory in quarantine on purpose (and finds leaks by
// itself), so its resident size says nothing about leaks.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kMeasuresMemory = false;
#else
constexpr bool kMeasuresMemory = true;
#endif

long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The frame the device sends at second `s` of the day: the pH moves so that rows differ.
std::string frameOfSecond(int s) {
    const int hundredths = 650 + (s / 60) % 100;
    const std::string ph = std::to_string(hundredths / 100) + "," +
                           (hundredths % 100 < 10 ? "0" : "") + std::to_string(hundredths % 100);
    return DeviceFrame{.ph = ph, .o2 = s % 2 ? "1" : "0", .co2 = s % 2 ? "0" : "1"}.wire();
}

class DayInAMinute : public PtyLogWindow {
protected:
    // Sets the window's clock to the second of the day and lets the clock tick.
    void at(const QDateTime& moment) {
        desktop.clock = moment;
        form->Timer1Timer();
    }

    // Writes one frame and waits until the window has made that many takings.
    bool deliverTaken(const std::string& bytes, long takings = 1) {
        const long target = form->Reception.framesTaken() + takings;
        pty.write(bytes);
        return waitFor([&] { return form->Reception.framesTaken() >= target; }, 5000);
    }
};

TEST_F(DayInAMinute, OneRowPerClockMinuteForTwentyFourHours) {
    TForm1& window = createConnected();
    ASSERT_TRUE(window.ComPort->isOpen());

    const QDateTime midnight(QDate(2026, 12, 11), QTime(0, 0, 0));
    at(midnight.addSecs(-2));
    // The start-up line and the frame's first eleven lines make an invalid taking first; the
    // frame itself is then taken valid, before the log is on.
    ASSERT_TRUE(deliverTaken(frameOfSecond(0), 2));
    EXPECT_TRUE(window.FrameValid);
    window.CheckBox1->setChecked(true);

    constexpr int kSeconds = 24 * 60 * 60;
    long residentAfterAnHour = 0;
    const long takenBefore = window.Reception.framesTaken();
    const long validBefore = window.Reception.validFramesHandled();
    for (int s = 0; s < kSeconds; ++s) {
        at(midnight.addSecs(s));
        ASSERT_TRUE(deliverTaken(frameOfSecond(s))) << "frame of second " << s << " was not taken";
        if (s == 3600)
            residentAfterAnHour = residentKilobytes();
    }
    const long residentAtTheEnd = residentKilobytes();
    // Every frame taken once, each valid and fully handled, nothing left over.
    EXPECT_EQ(window.Reception.framesTaken() - takenBefore, kSeconds);
    EXPECT_EQ(window.Reception.validFramesHandled() - validBefore, kSeconds);
    EXPECT_TRUE(window.FrameValid);
    EXPECT_EQ(window.Memo.text(), "");
    EXPECT_TRUE(desktop.errors.isEmpty());

    at(midnight.addSecs(kSeconds));
    ASSERT_TRUE(window.close());

    const QStringList logs =
        QDir(QString::fromStdString(folderPath())).entryList({QStringLiteral("*.csv")});
    ASSERT_EQ(logs, QStringList{QStringLiteral("2026-12-11 {000000}    2026-12-12 {000000}.csv")});
    QFile log(QString::fromStdString(folderPath()) + u'/' + logs[0]);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    ASSERT_EQ(lines.size(), 1 + 1440 + 1) << "the header, 1440 rows and the last line end";
    EXPECT_EQ(lines[0], "Time;PH;PHmin;PHmax;PPM;KH;Alarm;OUT O2;OUT CO2\r");
    EXPECT_EQ(lines[1], "00:00:00;6,50;6,90;7,10;12,5;8;20;off;on\r");
    EXPECT_TRUE(lines.last().isEmpty());
    const QRegularExpression row(
        QStringLiteral("^(\\d\\d):(\\d\\d);\\d,\\d\\d;6,90;7,10;12,5;8;20;(on|off);(on|off)\\r$"));
    for (int minute = 1; minute < 1440; ++minute) {
        const QString text = QString::fromLatin1(lines[minute + 1]);
        const auto match = row.match(text);
        ASSERT_TRUE(match.hasMatch()) << "row " << minute << ": " << text.toStdString();
        EXPECT_EQ(match.captured(1).toInt() * 60 + match.captured(2).toInt(), minute);
    }
    // A leak of even a few bytes a frame would show over 82 800 frames; the bound leaves room
    // for the allocator's and Qt's caches settling.
    if (kMeasuresMemory) {
        EXPECT_LT(residentAtTheEnd - residentAfterAnHour, 2048)
            << "resident memory grew from " << residentAfterAnHour << " kB to " << residentAtTheEnd
            << " kB";
    }
}

} // namespace
