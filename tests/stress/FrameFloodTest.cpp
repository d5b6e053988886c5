// Thousands of valid frames back to back, as fast as the pseudo-terminal takes them and cut at
// random places, as a serial driver hands a stream over: every frame is taken exactly once,
// whole and in the order sent, whatever the reads bring (part of a frame, or several and a
// part), and the window keeps up with every byte without growing.

#include "serial/ComPort.h"
#include "tests/stress/FloodWriter.h"
#include "tests/stress/ProcessFigures.h"
#include "tests/support/window/StressWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <iostream>
#include <random>
#include <vector>

namespace tivrel::test {
namespace {

constexpr int kFloodFrames = 20'000;
constexpr std::size_t kLargestWrite = 2048;
constexpr std::size_t kMemoryGrowthBound = 4 * 1024 * 1024;
constexpr int kFloodLimitMs = 90'000; // only a stuck window reaches it

// Frame n of the flood: its number in the brightness line, so a taken frame tells which one it
// was, and a pH that changes with it.
Frame floodFrame(int n) {
    const int hundredths = n % 100;
    return DeviceFrame{.ph =
                           "6," + std::to_string(hundredths / 10) + std::to_string(hundredths % 10),
                       .brightness = std::to_string(n)}
        .lines();
}

// The flood's bytes in writes of random sizes, from one byte to many frames, so that reads end
// anywhere inside a frame whatever pace the window reads at.
class StreamSource {
public:
    explicit StreamSource(const std::string& stream) : stream_(stream) {}
    bool operator()(std::string& chunk) {
        if (at_ >= stream_.size())
            return false;
        const std::size_t size = std::min(sizes_(random_), stream_.size() - at_);
        chunk = stream_.substr(at_, size);
        at_ += size;
        return true;
    }

private:
    const std::string& stream_;
    std::size_t at_ = 0;
    std::mt19937 random_{20261212};
    std::uniform_int_distribution<std::size_t> sizes_{1, kLargestWrite};
};

using FrameFlood = StressWindow;

TEST_F(FrameFlood, ThousandsOfFramesBackToBackAreTakenWholeAndInOrder) {
    Pty device;
    pointAt(device);
    clickSwitch();
    ASSERT_TRUE(window().ComPort->isOpen());
    ASSERT_NO_FATAL_FAILURE(expectFramesTakenAgain(device, "7,01"));
    const Reception& reception = window().Reception;
    const long takenBefore = reception.framesTaken();
    const long validBefore = reception.validFramesHandled();
    const long eventsBefore = receiveEvents;
    const long bytesBefore = bytesHandled;

    // The flood as one stream, and where each of its frames ends in it.
    std::string stream;
    std::vector<long> frameEnds;
    for (int n = 0; n < kFloodFrames; ++n) {
        stream += onWire(floodFrame(n));
        frameEnds.push_back(static_cast<long>(stream.size()));
    }

    // After every event the frames its bytes completed have each been taken, valid, and no
    // other; the last of them is the last frame, and the buffer holds exactly the bytes after it.
    int eventsOff = 0;
    std::string firstOff;
    int severalFrameEvents = 0;
    int eventsEndingInsideAFrame = 0;
    long completeBefore = 0;
    afterEachEvent = [&] {
        const long eventEnd = bytesHandled - bytesBefore;
        const long complete =
            std::upper_bound(frameEnds.begin(), frameEnds.end(), eventEnd) - frameEnds.begin();
        severalFrameEvents += complete - completeBefore > 1 ? 1 : 0;
        completeBefore = complete;
        const long restStart =
            complete == 0 ? 0 : frameEnds[static_cast<std::size_t>(complete - 1)];
        eventsEndingInsideAFrame += eventEnd > restStart ? 1 : 0;
        const std::string rest = stream.substr(static_cast<std::size_t>(restStart),
                                               static_cast<std::size_t>(eventEnd - restStart));
        const long taken = reception.framesTaken() - takenBefore;
        const long valid = reception.validFramesHandled() - validBefore;
        const bool lastRight =
            complete == 0 ||
            (window().FrameValid &&
             window().LastFrame == asShown(floodFrame(static_cast<int>(complete - 1))));
        if (taken == complete && valid == complete && lastRight && window().Memo.text() == rest)
            return;
        if (eventsOff++ == 0)
            firstOff = "after byte " + std::to_string(eventEnd) + ": " + std::to_string(complete) +
                       " frames complete, " + std::to_string(taken) + " taken, " +
                       std::to_string(valid) + " valid, last frame " +
                       (lastRight ? "right" : "wrong") + ", buffer " +
                       std::to_string(window().Memo.text().size()) + " bytes for " +
                       std::to_string(rest.size());
    };

    const std::size_t residentBefore = residentBytes();
    std::size_t residentPeak = residentBefore;
    FloodWriter writer(device.masterFd(), StreamSource(stream));
    QElapsedTimer clock;
    clock.start();
    while ((!writer.done() || bytesHandled - bytesBefore < writer.bytesWritten()) &&
           clock.elapsed() < kFloodLimitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        residentPeak = std::max(residentPeak, residentBytes());
    }
    writer.stop();
    afterEachEvent = nullptr;
    const long events = receiveEvents - eventsBefore;
    std::cout << "[ figures  ] " << kFloodFrames << " frames sent (" << writer.bytesWritten()
              << " bytes) in " << events << " events, " << severalFrameEvents
              << " completing several frames, " << eventsEndingInsideAFrame
              << " ending inside a frame; largest buffer " << largestBufferLeft
              << " bytes; resident " << residentBefore / 1024 << " KiB, peak "
              << residentPeak / 1024 << " KiB\n";

    ASSERT_TRUE(writer.finished())
        << "the window stopped taking bytes after " << writer.bytesWritten();
    EXPECT_EQ(bytesHandled - bytesBefore, static_cast<long>(stream.size()));
    EXPECT_EQ(eventsOff, 0) << "first: " << firstOff;
    EXPECT_EQ(reception.framesTaken() - takenBefore, kFloodFrames);
    EXPECT_EQ(reception.validFramesHandled() - validBefore, kFloodFrames);
    EXPECT_EQ(window().LastFrame, asShown(floodFrame(kFloodFrames - 1)));
    EXPECT_TRUE(window().Memo.text().empty());
    // The writes' sizes make the reads cut frames; this shows the flood did so.
    EXPECT_GT(eventsEndingInsideAFrame, 0);
    EXPECT_LE(largestBufferLeft, bufferBound());
    if (kResidentSizeShowsGrowth) {
        EXPECT_LT(residentPeak, residentBefore + kMemoryGrowthBound);
    }

    ASSERT_NO_FATAL_FAILURE(expectFramesTakenAgain(device, "7,43"));
}

} // namespace
} // namespace tivrel::test
