// The stale-readings watch on its own: one signal per silence, one when frames come back, and
// nothing while the port is closed. The interval is shortened so that no test waits long.
#include "core/link/StaleWatch.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kInterval = 40;

class StaleWatchTest : public ::testing::Test {
protected:
    StaleWatchTest() { watch.setStaleAfter(kInterval); }
    tivrel::StaleWatch watch;
    QSignalSpy stale{&watch, &tivrel::StaleWatch::becameStale};
    QSignalSpy live{&watch, &tivrel::StaleWatch::becameLive};
};

TEST_F(StaleWatchTest, ASilenceIsToldOnceAndTheNextFrameEndsIt) {
    watch.start();
    ASSERT_TRUE(stale.wait(5000));
    EXPECT_TRUE(watch.stale());
    QTest::qWait(kInterval * 4);
    EXPECT_EQ(stale.count(), 1) << "a silence that goes on is not told again";

    watch.frameHandled();
    EXPECT_EQ(live.count(), 1);
    EXPECT_FALSE(watch.stale());
    EXPECT_TRUE(watch.isActive()) << "the next silence is awaited";
    ASSERT_TRUE(stale.wait(5000));
    EXPECT_EQ(stale.count(), 2);
}

TEST_F(StaleWatchTest, FramesKeepTheReadingsLive) {
    // Frames a quarter of the interval apart, for twice the interval: each one starts the wait
    // anew. The interval is longer here, so that a busy machine cannot stretch a gap into one.
    watch.setStaleAfter(400);
    watch.start();
    for (int i = 0; i < 8; ++i) {
        QTest::qWait(100);
        watch.frameHandled();
    }
    EXPECT_EQ(stale.count(), 0);
    EXPECT_EQ(live.count(), 0) << "frames that keep coming are no return";
}

TEST_F(StaleWatchTest, AClosedPortAwaitsNothing) {
    watch.frameHandled();
    EXPECT_FALSE(watch.isActive()) << "a frame before the port opened starts no wait";
    watch.start();
    ASSERT_TRUE(stale.wait(5000));
    watch.stop();
    EXPECT_FALSE(watch.stale()) << "a closed port has no stale readings";
    watch.frameHandled();
    EXPECT_EQ(live.count(), 0);
    EXPECT_FALSE(watch.isActive());
    QTest::qWait(kInterval * 3);
    EXPECT_EQ(stale.count(), 1);
}

} // namespace
