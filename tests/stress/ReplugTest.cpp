// One window, left running as next to the aquarium, through fifty unplugs and returns of its
// device behind the same path: each time it disconnects and tells the user, watches without
// spinning while the device is away, connects again by itself when it is back, and gathers
// neither descriptors nor memory. And a silence of the real ten seconds turns the readings stale.

#include "serial/ComPort.h"
#include "serial/DeviceWatch.h"
#include "tests/stress/ProcessFigures.h"
#include "tests/support/DeviceLink.h"
#include "tests/support/window/ConnectionNotices.h"
#include "tests/support/window/StressWindow.h"
#include "widgets/Switch.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <iostream>

namespace tivrel::test {
namespace {

constexpr int kCycles = 50;
constexpr int kSettleCycles = 10; // the figures are compared from here on
constexpr int kQuietCycle = 20;   // the device stays away a while in this cycle
constexpr int kQuietMs = 5000;
// The watch looks twice a second and a look is one stat(); a spinning watch (or a port that
// spins on the dead device) would use the whole of the time. Generous on any machine.
constexpr double kQuietCpuBound = 0.5;
// As in the vanishing device test: a few pages of heap arenas and caches, not a leak per cycle.
constexpr std::size_t kMemoryGrowthBound = 4 * 1024 * 1024;

std::string phFor(int cycle) {
    const int hundredths = (cycle * 7) % 100;
    return "7," + std::to_string(hundredths / 10) + std::to_string(hundredths % 10);
}

class Replug : public StressWindow {
protected:
    bool waitForConnected(bool connected) {
        return waitFor(
            [&] {
                return window().RxSwitch1->isOn() == connected &&
                       window().ComPort->isOpen() == connected;
            },
            5000);
    }
};

TEST_F(Replug, FiftyUnplugsAndReturnsAreFollowedWithoutAClickAndNothingPilesUp) {
    DeviceLink link(folderPath() + "/tivrel7-link");
    link.plugIn();
    window().Edit1->setText(QString::fromStdString(link.path()));
    window().ComPort->setPortName(window().Edit1->text());
    clickSwitch();
    ASSERT_TRUE(window().ComPort->isOpen());

    std::size_t residentAtSettle = 0;
    int descriptorsAtSettle = 0;
    double quietCpu = -1;
    long quietLooks = 0;
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        ASSERT_NO_FATAL_FAILURE(expectFramesTakenAgain(*link.device(), phFor(cycle)));

        // Half a frame, then the device is gone.
        link.device()->write(DeviceFrame{.ph = "7,77"}.wire().substr(0, 23));
        link.unplug();
        ASSERT_TRUE(waitForConnected(false)) << "the loss was not shown";
        expectConnectedState(false);
        EXPECT_EQ(connectionNotices(desktop).size(), 2 * cycle - 1);

        if (cycle == kQuietCycle) {
            const double cpuBefore = cpuSeconds();
            QTest::qWait(kQuietMs);
            quietCpu = cpuSeconds() - cpuBefore;
            quietLooks = window().DeviceWatch1->looks();
            EXPECT_FALSE(window().ComPort->isOpen());
            EXPECT_EQ(connectionNotices(desktop).size(), 2 * cycle - 1) << "told again while away";
        }

        link.plugIn();
        ASSERT_TRUE(waitForConnected(true)) << "the return was not followed";
        expectConnectedState(true);
        EXPECT_EQ(connectionNotices(desktop).size(), 2 * cycle);
        ASSERT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join(u'\n').toStdString();

        ASSERT_FALSE(HasFailure()) << "stopped at the first cycle that failed";
        if (cycle == kSettleCycles) {
            residentAtSettle = residentBytes();
            descriptorsAtSettle = openDescriptors();
        }
    }
    ASSERT_NO_FATAL_FAILURE(expectFramesTakenAgain(*link.device(), "6,54"));
    const std::size_t residentAtEnd = residentBytes();
    const int descriptorsAtEnd = openDescriptors();
    std::cout << "[ figures  ] resident after cycle " << kSettleCycles << ": "
              << residentAtSettle / 1024 << " KiB, after cycle " << kCycles << ": "
              << residentAtEnd / 1024 << " KiB; descriptors " << descriptorsAtSettle << " / "
              << descriptorsAtEnd << "; CPU while away " << quietCpu << " s in " << kQuietMs
              << " ms, " << quietLooks << " looks; devices released "
              << window().ComPort->releasedCount() << "; notices of the connection "
              << connectionNotices(desktop).size() << "\n";

    EXPECT_EQ(window().ComPort->releasedCount(), kCycles);
    EXPECT_EQ(descriptorsAtEnd, descriptorsAtSettle);
    if (kResidentSizeShowsGrowth) {
        EXPECT_LT(residentAtEnd, residentAtSettle + kMemoryGrowthBound);
    }
    EXPECT_GE(quietCpu, 0.0);
    EXPECT_LT(quietCpu, kQuietCpuBound);
    EXPECT_LE(quietLooks, kQuietMs / DeviceWatch::kLookIntervalMs + 2);
}

// The one test that waits the real interval.
TEST_F(Replug, TenRealSecondsWithoutAFrameTurnTheReadingsStale) {
    Pty device;
    pointAt(device);
    clickSwitch();
    ASSERT_TRUE(window().ComPort->isOpen());
    ASSERT_NO_FATAL_FAILURE(expectFramesTakenAgain(device, "7,05"));
    // The silence is timed from before the last frame, so it can only seem longer than it is.
    QElapsedTimer silence;
    silence.start();
    ASSERT_NO_FATAL_FAILURE(expectShown(device, "7,06"));
    ASSERT_TRUE(waitFor([&] { return window().ReadingsStale; }, 30000));
    const qint64 waited = silence.elapsed();
    std::cout << "[ figures  ] stale after " << waited << " ms of silence\n";
    EXPECT_GE(waited, 9900) << "stale before ten seconds";
    EXPECT_FALSE(window().Label7->isEnabled());
    EXPECT_FALSE(window().Image4->isVisible());
    EXPECT_EQ(staleNotices(desktop).size(), 1);
    ASSERT_NO_FATAL_FAILURE(expectShown(device, "7,07"));
    EXPECT_TRUE(window().Label7->isEnabled());
    EXPECT_TRUE(window().Image4->isVisible());
}

} // namespace
} // namespace tivrel::test
