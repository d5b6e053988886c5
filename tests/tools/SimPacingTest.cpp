// The real simulator's line on its real pseudo-terminal: how its bytes come in, and that only
// the pieces change with the delivery, never the bytes.

#include "TimedReader.h"
#include "tests/support/SerialEnd.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <regex>
#include <unistd.h>

namespace tivrel::test {
namespace {

using namespace std::chrono_literals;

// Generous bounds for things that take a second or two; never a goal.
constexpr auto kWait = 5s;
constexpr auto kRunWait = 15s;

const std::string kFrameEnd = "*\r\n*\r\n";

// The frames in `stream`, each with its line ends, and anything after the last frame end.
std::vector<std::string> framesIn(const std::string& stream) {
    std::vector<std::string> frames;
    std::size_t start = 0;
    for (auto end = stream.find(kFrameEnd); end != std::string::npos;
         end = stream.find(kFrameEnd, start)) {
        frames.push_back(stream.substr(start, end + kFrameEnd.size() - start));
        start = end + kFrameEnd.size();
    }
    if (start < stream.size())
        frames.push_back(stream.substr(start));
    return frames;
}

std::vector<std::string> linesOf(const std::string& frame) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < frame.size();) {
        const auto end = frame.find("\r\n", start);
        lines.push_back(frame.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The first and last read that carry bytes [begin, end) of what came in.
struct Span {
    std::size_t firstRead = 0;
    std::size_t lastRead = 0;
};
Span readsCarrying(const std::vector<TimedRead>& reads, std::size_t begin, std::size_t end) {
    Span span;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < reads.size(); ++i) {
        const std::size_t next = offset + reads[i].bytes.size();
        if (offset <= begin && begin < next)
            span.firstRead = i;
        if (offset < end && end <= next)
            span.lastRead = i;
        offset = next;
    }
    return span;
}

// Where `damaged` is `original` with one byte taken out, or nothing when it is not.
std::optional<std::size_t> oneByteTakenOut(const std::string& original,
                                           const std::string& damaged) {
    if (damaged.size() + 1 != original.size())
        return std::nullopt;
    const auto at = static_cast<std::size_t>(
        std::mismatch(damaged.begin(), damaged.end(), original.begin()).first - damaged.begin());
    if (damaged.compare(at, std::string::npos, original, at + 1) != 0)
        return std::nullopt;
    return at;
}

class SimPacing : public ::testing::Test {
protected:
    struct Run {
        std::unique_ptr<SimProcess> sim;
        std::unique_ptr<TimedReader> port;
    };

    // Starts a simulator on a link of its own and opens its port at once, before its first
    // frame, so that nothing it sends is missed.
    Run start(std::vector<std::string> args) {
        const std::string link = folder.path("link" + std::to_string(++runs_));
        args.insert(args.begin(), {"--link", link});
        Run run{std::make_unique<SimProcess>(args), nullptr};
        const auto line = run.sim->nextLine(kWait);
        EXPECT_TRUE(line && line->ends_with(" linked at " + link)) << line.value_or("(none)");
        run.port = std::make_unique<TimedReader>(link);
        EXPECT_TRUE(run.port->isOpen());
        return run;
    }

    // Reads the runs side by side until each has ended, and checks that each ended well.
    static void readToEnd(const std::vector<Run*>& runs) {
        std::vector<TimedReader*> ports;
        for (Run* run : runs)
            ports.push_back(run->port.get());
        readAll(ports, kRunWait);
        for (Run* run : runs) {
            EXPECT_TRUE(run->port->ended()) << "a run did not end";
            EXPECT_EQ(run->sim->waitForExit(kWait), 0);
        }
    }

    TempFolder folder;

private:
    int runs_ = 0;
};

TEST_F(SimPacing, ByteDeliverySpreadsAFrameOverItsTimeOnTheLineAndFrameDeliveryDoesNot) {
    const std::vector<std::string> common{"--seed", "5", "--interval-ms", "150", "--frames", "4"};
    auto withDelivery = [&](const char* delivery) {
        std::vector<std::string> args = common;
        args.insert(args.end(), {"--delivery", delivery});
        return args;
    };
    Run bytes = start(withDelivery("byte"));
    Run frames = start(withDelivery("frame"));
    readToEnd({&bytes, &frames});
    ASSERT_EQ(bytes.port->bytes(), frames.port->bytes());
    const std::vector<std::string> sent = framesIn(frames.port->bytes());
    ASSERT_EQ(sent.size(), 4u);

    // A frame of about 45 bytes takes 23 ms or more on the line. A reader that wakes late
    // takes several bytes at once and sees a shorter spread, so the best frame is judged.
    std::int64_t widestSpread = 0;
    std::size_t mostReads = 0;
    std::size_t begin = 0;
    for (const std::string& frame : sent) {
        const Span span = readsCarrying(bytes.port->reads(), begin, begin + frame.size());
        widestSpread = std::max(widestSpread, bytes.port->reads()[span.lastRead].at -
                                                  bytes.port->reads()[span.firstRead].at);
        mostReads = std::max(mostReads, span.lastRead - span.firstRead + 1);

        // Delivery "frame" hands each frame over in one write, so one read takes it whole.
        const Span whole = readsCarrying(frames.port->reads(), begin, begin + frame.size());
        EXPECT_EQ(whole.firstRead, whole.lastRead) << "a frame came in pieces";
        EXPECT_EQ(frames.port->reads()[whole.firstRead].bytes, frame);
        begin += frame.size();
    }
    EXPECT_GE(widestSpread, std::chrono::nanoseconds(15ms).count());
    EXPECT_GE(mostReads, 8u);
    EXPECT_EQ(frames.port->reads().size(), 4u);
}

TEST_F(SimPacing, BackToBackFramesKeepTheLineRate) {
    Run run = start({"--interval-ms", "0", "--seed", "3"});
    readAll({run.port.get()}, 2500ms);
    EXPECT_FALSE(run.port->ended()) << "the device went away";
    const std::vector<TimedRead>& reads = run.port->reads();
    ASSERT_GE(reads.size(), 2u);
    // Counted from the end of the first read: the bytes of the others came in since. Over two
    // seconds a piece's timing moves the rate by a percent or two; the bound is wide because the
    // machine is shared, and a simulator that is slow to wake lets the line idle, never run
    // ahead. A simulator that did not pace would be hundreds of times too fast.
    std::size_t bytes = 0;
    for (std::size_t i = 1; i < reads.size(); ++i)
        bytes += reads[i].bytes.size();
    const double seconds = static_cast<double>(reads.back().at - reads.front().at) / 1e9;
    ASSERT_GT(seconds, 1.5);
    const double rate = static_cast<double>(bytes) / seconds;
    EXPECT_GT(rate, 1920 * 0.85);
    EXPECT_LT(rate, 1920 * 1.15);
    // Whole frames, one after another: none lost to a backlog, none overlapping another.
    const std::string stream = run.port->bytes();
    const std::vector<std::string> frames = framesIn(stream.substr(stream.find(kFrameEnd) + 6));
    ASSERT_GE(frames.size(), 60u);
    for (std::size_t i = 0; i + 1 < frames.size(); ++i)
        EXPECT_EQ(linesOf(frames[i]).size(), 12u) << frames[i];
    run.sim->signal(SIGTERM);
    EXPECT_EQ(run.sim->waitForExit(kWait), 0);
}

TEST_F(SimPacing, EveryDeliveryCarriesTheSameBytes) {
    const std::vector<std::string> common{
        "--seed", "42",      "--interval-ms", "150",     "--frames", "5",       "--fault",
        "2:nul",  "--fault", "3:flip",        "--fault", "4:lostcr", "--fault", "5:burst"};
    const std::vector<std::string> deliveries{"frame", "byte", "fifo:8", "usb:16", "random:1-16"};
    std::vector<Run> runs;
    for (const std::string& delivery : deliveries) {
        std::vector<std::string> args = common;
        args.insert(args.end(), {"--delivery", delivery});
        runs.push_back(start(args));
    }
    std::vector<Run*> all;
    for (Run& run : runs)
        all.push_back(&run);
    readToEnd(all);

    const std::string expected = runs[0].port->bytes();
    // Frame 1, 2 with NULs, 3 flipped, 4 without a CR and the burst's 20: a lost CR may have
    // cost a frame end.
    std::string withoutNuls = expected;
    std::erase(withoutNuls, '\0');
    EXPECT_GE(framesIn(withoutNuls).size(), 23u);
    EXPECT_NE(expected.find('\0'), std::string::npos);
    for (std::size_t i = 1; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].port->bytes(), expected) << "with --delivery " << deliveries[i];
        EXPECT_GT(runs[i].port->reads().size(), runs[0].port->reads().size())
            << "--delivery " << deliveries[i] << " hands over whole frames";
    }
}

TEST_F(SimPacing, FrameTimesStampEachWholeFrameAsItsLastByteIsWritten) {
    const std::string times = folder.path("times");
    const std::int64_t before = monotonicNanos();
    Run run = start({"--interval-ms", "0", "--frames", "8", "--frame-times", times, "--fault",
                     "3:broken", "--fault", "5:burst", "--fault", "6:noeol"});
    readToEnd({&run});
    const std::int64_t after = monotonicNanos();

    const int fd = open(times.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << "no frame-times file";
    std::string text(1 << 16, '\0');
    const ssize_t n = read(fd, text.data(), text.size());
    close(fd);
    ASSERT_GT(n, 0);
    text.resize(static_cast<std::size_t>(n));

    // A broken frame and bytes without line ends are no frames; each frame of the burst is.
    std::vector<long> expectedNumbers{1, 2, 4};
    expectedNumbers.insert(expectedNumbers.end(), 20, 5);
    expectedNumbers.insert(expectedNumbers.end(), {7, 8});
    ASSERT_TRUE(std::regex_match(text, std::regex("(\\d+ \\d+\n)+"))) << text;
    std::vector<long> numbers;
    std::vector<std::int64_t> stamps;
    const std::regex line("(\\d+) (\\d+)\n");
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) {
        numbers.push_back(std::stol((*it)[1]));
        stamps.push_back(std::stoll((*it)[2]));
    }
    EXPECT_EQ(numbers, expectedNumbers) << text;
    ASSERT_FALSE(stamps.empty());
    EXPECT_TRUE(std::is_sorted(stamps.begin(), stamps.end()));
    EXPECT_GE(stamps.front(), before) << "not CLOCK_MONOTONIC in nanoseconds";
    EXPECT_LE(stamps.back(), after) << "not CLOCK_MONOTONIC in nanoseconds";

    // The last byte of frame 8 cannot have been written before the line carried everything
    // after frame 1; a USB adapter's packet clock may round each end by up to 16 ms.
    const std::string stream = run.port->bytes();
    const std::size_t afterFirst = stream.size() - (stream.find(kFrameEnd) + kFrameEnd.size());
    const auto lineTime = static_cast<std::int64_t>(afterFirst * 1e9 / 1920);
    EXPECT_GE(stamps.back() - stamps.front(), lineTime - std::chrono::nanoseconds(16ms).count());
}

TEST_F(SimPacing, NumberedFramesCarryTheirNumberInLineEightOnly) {
    const std::vector<std::string> common{"--seed", "9", "--interval-ms", "150", "--frames", "4"};
    std::vector<std::string> withNumbers = common;
    withNumbers.push_back("--numbered");
    Run plain = start(common);
    Run numbered = start(withNumbers);
    readToEnd({&plain, &numbered});

    const std::vector<std::string> plainFrames = framesIn(plain.port->bytes());
    const std::vector<std::string> numberedFrames = framesIn(numbered.port->bytes());
    ASSERT_EQ(plainFrames.size(), 4u);
    ASSERT_EQ(numberedFrames.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        std::vector<std::string> expected = linesOf(plainFrames[i]);
        ASSERT_EQ(expected.size(), 12u);
        EXPECT_EQ(expected[8], "100"); // the factory brightness
        expected[8] = std::to_string(i + 1);
        EXPECT_EQ(linesOf(numberedFrames[i]), expected);
    }
}

TEST_F(SimPacing, ByteFaultsDamageExactlyWhatTheySay) {
    const std::vector<std::string> common{"--seed", "21", "--interval-ms", "150", "--frames", "4"};
    std::vector<std::string> withFaults = common;
    withFaults.insert(withFaults.end(),
                      {"--fault", "2:lostcr", "--fault", "3:lostlf", "--fault", "4:flip"});
    Run plain = start(common);
    Run damaged = start(withFaults);
    readToEnd({&plain, &damaged});

    const std::vector<std::string> frames = framesIn(plain.port->bytes());
    ASSERT_EQ(frames.size(), 4u);
    const std::string stream = damaged.port->bytes();
    ASSERT_EQ(stream.size(),
              frames[0].size() + frames[1].size() - 1 + frames[2].size() - 1 + frames[3].size());
    EXPECT_EQ(stream.substr(0, frames[0].size()), frames[0]);
    std::size_t at = frames[0].size();
    const std::string lostCr = stream.substr(at, frames[1].size() - 1);
    at += lostCr.size();
    const std::string lostLf = stream.substr(at, frames[2].size() - 1);
    at += lostLf.size();
    const std::string flipped = stream.substr(at);

    const auto cr = oneByteTakenOut(frames[1], lostCr);
    ASSERT_TRUE(cr) << lostCr;
    EXPECT_EQ(frames[1].compare(*cr, 2, "\r\n"), 0) << "not the CR of a line end";
    const auto lf = oneByteTakenOut(frames[2], lostLf);
    ASSERT_TRUE(lf) << lostLf;
    EXPECT_EQ(frames[2].compare(*lf - 1, 2, "\r\n"), 0) << "not the LF of a line end";

    ASSERT_EQ(flipped.size(), frames[3].size());
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < flipped.size(); ++i)
        if (flipped[i] != frames[3][i])
            changed.push_back(i);
    ASSERT_EQ(changed.size(), 1u) << flipped;
    EXPECT_EQ(std::string("\r\n").find(frames[3][changed[0]]), std::string::npos);
    EXPECT_EQ(std::string("\r\n", 3).find(flipped[changed[0]]), std::string::npos);
}

TEST_F(SimPacing, ScheduledHangupFollowsWhatItsFrameSends) {
    Run run = start({"--interval-ms", "150", "--fault", "2:burst", "--fault", "2:hangup"});
    readToEnd({&run});
    // Frame 1, then the burst whole: the device vanishes after it, not in the middle.
    EXPECT_EQ(framesIn(run.port->bytes()).size(), 21u);
    EXPECT_TRUE(run.port->bytes().ends_with(kFrameEnd));
}

TEST_F(SimPacing, HangupOnTheControlFifoLosesWhatWasNotSent) {
    const std::string control = folder.path("control");
    Run run = start({"--interval-ms", "600000", "--control", control});
    const int fifo = open(control.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fifo, 0);
    // Both at once: the burst is queued for 0.5 s on the line when the cable is pulled.
    const std::string commands = "burst\nhangup\n";
    ASSERT_EQ(write(fifo, commands.data(), commands.size()), static_cast<ssize_t>(commands.size()));
    readToEnd({&run});
    close(fifo);
    EXPECT_LT(framesIn(run.port->bytes()).size(), 20u);
}

} // namespace
} // namespace tivrel::test
