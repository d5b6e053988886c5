// The pieces the simulator's port hands to the program, planned on a clock the test sets.

#include "tools/LinePacer.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <set>

namespace tivrel::sim {
namespace {

using namespace std::chrono_literals;
using Mode = Delivery::Mode;
using Piece = LinePacer::Piece;
using Time = LinePacer::Time;
using std::chrono::nanoseconds;

const std::string kFrame =
    "6,83\r\n6,90\r\n7,10\r\n0\r\n0\r\n20\r\n1\r\n0\r\n100\r\n10\r\n*\r\n*\r\n";
const Time kStart = Time{} + 5000s + 7ms; // any moment will do

// When the `count`-th character handed over at `start` to an idle line has crossed it, at 19200
// bit/s with a start and a stop bit, to the nanosecond.
Time crossing(Time start, std::size_t count) {
    return start + nanoseconds(std::llround(count * 10 * 1e9 / 19200.0));
}

// Within a nanosecond: a character time is no whole number of nanoseconds.
::testing::AssertionResult near(Time actual, Time expected) {
    if (std::abs((actual - expected).count()) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "off by " << (actual - expected).count() << " ns";
}

// Takes every piece at the moment it falls due, checking that none can be had a moment sooner.
std::vector<Piece> drain(LinePacer& pacer) {
    std::vector<Piece> pieces;
    while (const auto due = pacer.nextDue()) {
        EXPECT_FALSE(pacer.take(*due - 1ns)) << "a piece was handed out before it was due";
        auto piece = pacer.take(*due);
        if (!piece || pieces.size() > 100'000) {
            ADD_FAILURE() << "the pacer does not hand out the piece it says is due";
            break;
        }
        EXPECT_EQ(piece->due, *due);
        pieces.push_back(std::move(*piece));
    }
    return pieces;
}

std::vector<std::size_t> sizesOf(const std::vector<Piece>& pieces) {
    std::vector<std::size_t> sizes;
    for (const Piece& p : pieces)
        sizes.push_back(p.bytes.size());
    return sizes;
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

Delivery byteDelivery() {
    return {Mode::Byte, 0, 16, 0, 0};
}
Delivery fifo(int size) {
    return {Mode::Fifo, size, 16, 0, 0};
}
Delivery usb(int periodMs) {
    return {Mode::Usb, 0, periodMs, 0, 0};
}
Delivery randomSizes(int lowest, int highest) {
    return {Mode::Random, 0, 16, lowest, highest};
}
Delivery frameDelivery() {
    return {Mode::Frame, 0, 16, 0, 0};
}

// --- What holds in every delivery -------------------------------------------------------------

struct DeliveryCase {
    std::string name;
    Delivery delivery;
    nanoseconds longestHold; // how long a piece may wait after its last byte has crossed
};
void PrintTo(const DeliveryCase& c, std::ostream* os) {
    *os << c.name;
}

class EveryDelivery : public ::testing::TestWithParam<DeliveryCase> {};

// A frame, a burst of three handed over while the frame still crosses, and after a quiet line
// the bytes of a fault: the pieces differ by delivery, the bytes and their timing on the line
// never do.
TEST_P(EveryDelivery, PiecesCarryTheBytesInOrderOnceTheyHaveCrossed) {
    LinePacer pacer(GetParam().delivery, 7);
    const std::string faultBytes(200, 'x');
    const Time later = kStart + 2s;
    pacer.hand(kFrame, kStart);
    for (int i = 0; i < 3; ++i)
        pacer.hand(kFrame, kStart + 10ms);
    pacer.hand(faultBytes, later);
    EXPECT_TRUE(near(pacer.lineFreeAt(), crossing(later, faultBytes.size())));

    const std::vector<Piece> pieces = drain(pacer);
    EXPECT_TRUE(pacer.empty());
    std::string received;
    std::size_t blocks = 0;
    for (const Piece& piece : pieces) {
        ASSERT_FALSE(piece.bytes.empty());
        received += piece.bytes;
        blocks += piece.blocksEnded;
        // Where the piece's last byte is in what was handed over, and when it crossed.
        const std::size_t count = received.size();
        const std::size_t inRun = 4 * kFrame.size();
        const Time crossed =
            count <= inRun ? crossing(kStart, count) : crossing(later, count - inRun);
        EXPECT_GE(piece.due + 1ns, crossed) << "a piece of " << piece.bytes.size()
                                            << " bytes went ahead of the line at byte " << count;
        EXPECT_LE(piece.due, crossed + GetParam().longestHold)
            << "a piece waited too long at byte " << count;
    }
    EXPECT_EQ(received, repeated(kFrame, 4) + faultBytes);
    EXPECT_EQ(blocks, 5u);
    EXPECT_TRUE(std::is_sorted(pieces.begin(), pieces.end(),
                               [](const Piece& a, const Piece& b) { return a.due < b.due; }));
}

const nanoseconds kQuiet = nanoseconds(4 * 1'000'000'000LL / 1920);

INSTANTIATE_TEST_SUITE_P(
    Cases, EveryDelivery,
    ::testing::Values(DeliveryCase{"byte", byteDelivery(), 1ns},
                      DeliveryCase{"fifo8", fifo(8), kQuiet + 1ns},
                      DeliveryCase{"fifo1", fifo(1), 1ns}, DeliveryCase{"usb16", usb(16), 16ms},
                      DeliveryCase{"usb1", usb(1), 1ms},
                      DeliveryCase{"random1to16", randomSizes(1, 16), kQuiet + 1ns},
                      DeliveryCase{"random5to8", randomSizes(5, 8), kQuiet + 1ns}),
    [](const auto& test) { return test.param.name; });

// --- Each delivery's own pieces -----------------------------------------------------------------

TEST(LinePacer, ByteHandsOverEachByteAsItCrosses) {
    LinePacer pacer(byteDelivery(), 1);
    pacer.hand(kFrame, kStart);
    const std::vector<Piece> pieces = drain(pacer);
    ASSERT_EQ(pieces.size(), kFrame.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i].bytes, kFrame.substr(i, 1));
        EXPECT_TRUE(near(pieces[i].due, crossing(kStart, i + 1))) << "byte " << i;
    }
    EXPECT_EQ(pieces.back().blocksEnded, 1u);
    EXPECT_EQ(pieces.front().blocksEnded, 0u);
}

TEST(LinePacer, FifoHandsOverItsTriggerLevelAndTheRestWhenTheLineGoesQuiet) {
    LinePacer pacer(fifo(8), 1);
    pacer.hand(kFrame, kStart); // 49 bytes
    const std::vector<Piece> pieces = drain(pacer);
    ASSERT_EQ(sizesOf(pieces), (std::vector<std::size_t>{8, 8, 8, 8, 8, 8, 1}));
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_TRUE(near(pieces[i].due, crossing(kStart, 8 * (i + 1)))) << "piece " << i;
    // The receive timeout: four character times after the last byte.
    EXPECT_TRUE(near(pieces[6].due, crossing(kStart, 49 + 4)));
}

TEST(LinePacer, FifoFillsAcrossFramesSentBackToBack) {
    LinePacer pacer(fifo(8), 1);
    pacer.hand(kFrame, kStart);
    EXPECT_TRUE(near(*pacer.nextDue(), crossing(kStart, 8)));
    const std::vector<Piece> first = {*pacer.take(*pacer.nextDue())};
    // The next frame follows as the first one's last byte crosses.
    pacer.hand(kFrame, pacer.lineFreeAt());
    std::vector<Piece> pieces = drain(pacer);
    pieces.insert(pieces.begin(), first.begin(), first.end());
    EXPECT_EQ(sizesOf(pieces), (std::vector<std::size_t>{8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 2}));
    EXPECT_EQ(pieces[6].blocksEnded, 1u); // bytes 49..56: the first frame's last one
}

TEST(LinePacer, FifoSplitsAtAQuietLine) {
    LinePacer pacer(fifo(8), 1);
    pacer.hand("12345", kStart);
    pacer.hand("67890", kStart + 10ms);
    const std::vector<Piece> pieces = drain(pacer);
    ASSERT_EQ(sizesOf(pieces), (std::vector<std::size_t>{5, 5}));
    EXPECT_TRUE(near(pieces[0].due, crossing(kStart, 5 + 4)));
    EXPECT_TRUE(near(pieces[1].due, crossing(kStart + 10ms, 5 + 4)));
}

TEST(LinePacer, AWaitingFifoPieceGrowsWhenMoreBytesFollowInTime) {
    LinePacer pacer(fifo(8), 1);
    pacer.hand("12345", kStart);
    EXPECT_TRUE(near(*pacer.nextDue(), crossing(kStart, 5 + 4)));
    pacer.hand("67890", kStart + 1ms); // the line is still busy with the first five
    EXPECT_TRUE(near(*pacer.nextDue(), crossing(kStart, 8)));
    EXPECT_EQ(drain(pacer).front().bytes, "12345678");
}

TEST(LinePacer, UsbHandsOverWhatHasCrossedOnItsOwnClock) {
    LinePacer pacer(usb(16), 3);
    const std::string frames = repeated(kFrame, 6); // about 150 ms on the line
    pacer.hand(frames, kStart);
    const std::vector<Piece> pieces = drain(pacer);
    ASSERT_GE(pieces.size(), 9u);
    std::size_t taken = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        taken += pieces[i].bytes.size();
        // All that had crossed by then, nothing that had not.
        EXPECT_LE(crossing(kStart, taken), pieces[i].due + 1ns) << "piece " << i;
        if (taken < frames.size()) {
            EXPECT_GT(crossing(kStart, taken + 1), pieces[i].due) << "piece " << i;
        }
        if (i > 0) {
            const auto gap = pieces[i].due - pieces[i - 1].due;
            EXPECT_GE(gap, 16ms) << "piece " << i;
            EXPECT_EQ(gap % 16ms, 0ns) << "piece " << i << " is off the adapter's clock";
        }
    }
    // 16 ms of the line carry 30 or 31 characters.
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i)
        EXPECT_TRUE(pieces[i].bytes.size() == 30 || pieces[i].bytes.size() == 31)
            << pieces[i].bytes.size();
}

TEST(LinePacer, UsbClockPhaseComesFromTheSeed) {
    std::set<Time::rep> phases;
    for (std::uint32_t seed = 0; seed < 8; ++seed) {
        LinePacer pacer(usb(16), seed);
        pacer.hand("1", kStart);
        const Time due = *pacer.nextDue();
        EXPECT_LE(due - crossing(kStart, 1), 16ms);
        phases.insert((due - Time{}) % 16ms / 1ns);
        LinePacer again(usb(16), seed);
        again.hand("1", kStart);
        EXPECT_EQ(*again.nextDue(), due) << "seed " << seed << " does not repeat";
    }
    EXPECT_GT(phases.size(), 1u);
}

TEST(LinePacer, RandomPiecesStayWithinTheirSizesAndRepeatWithTheSeed) {
    const std::string bytes = repeated(kFrame, 40);
    const auto run = [&](Delivery delivery, std::uint32_t seed) {
        LinePacer pacer(delivery, seed);
        pacer.hand(bytes, kStart);
        return drain(pacer);
    };
    const std::vector<Piece> pieces = run(randomSizes(1, 16), 5);
    const std::vector<std::size_t> sizes = sizesOf(pieces);
    EXPECT_EQ(std::accumulate(sizes.begin(), sizes.end(), std::size_t{0}), bytes.size());
    EXPECT_TRUE(std::all_of(sizes.begin(), sizes.end(), [](auto s) { return s >= 1 && s <= 16; }));
    EXPECT_GE(std::set<std::size_t>(sizes.begin(), sizes.end()).size(), 12u)
        << "the sizes hardly vary";
    // Each piece as its last byte crosses, but the last one, which waits for the quiet line.
    std::size_t taken = 0;
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        taken += sizes[i];
        EXPECT_TRUE(near(pieces[i].due, crossing(kStart, taken))) << "piece " << i;
    }
    EXPECT_EQ(sizesOf(run(randomSizes(1, 16), 5)), sizes);
    EXPECT_NE(sizesOf(run(randomSizes(1, 16), 6)), sizes);

    const std::vector<std::size_t> narrow = sizesOf(run(randomSizes(5, 8), 5));
    EXPECT_TRUE(
        std::all_of(narrow.begin(), narrow.end() - 1, [](auto s) { return s >= 5 && s <= 8; }));
    EXPECT_LE(narrow.back(), 8u);
}

TEST(LinePacer, FrameWritesEachBlockAtOnceYetTheLineKeepsItsTime) {
    LinePacer pacer(frameDelivery(), 1);
    pacer.hand(kFrame, kStart);
    pacer.hand("abc", kStart + 1ms);
    pacer.hand(kFrame, kStart + 1ms);
    const std::vector<Piece> pieces = drain(pacer);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].bytes, kFrame);
    EXPECT_EQ(pieces[0].due, kStart);
    EXPECT_EQ(pieces[1].bytes, "abc");
    EXPECT_EQ(pieces[1].due, kStart + 1ms);
    EXPECT_EQ(pieces[2].bytes, kFrame);
    for (const Piece& piece : pieces)
        EXPECT_EQ(piece.blocksEnded, 1u);
    // A frame that follows waits for the line as with every other delivery.
    EXPECT_TRUE(near(pacer.lineFreeAt(), crossing(kStart, 2 * kFrame.size() + 3)));
}

// --- The line --------------------------------------------------------------------------------

TEST(LinePacer, BytesHandedOverWhileTheLineIsBusyFollowTheOnesBefore) {
    LinePacer pacer(byteDelivery(), 1);
    pacer.hand(kFrame, kStart);
    pacer.hand(kFrame, kStart + 5ms);
    EXPECT_TRUE(near(pacer.lineFreeAt(), crossing(kStart, 2 * kFrame.size())));
    pacer.hand(kFrame, kStart + 1s); // the line was idle: it starts then
    EXPECT_TRUE(near(pacer.lineFreeAt(), crossing(kStart + 1s, kFrame.size())));
}

TEST(LinePacer, ClearForgetsWhatWasNotWrittenAndFreesTheLine) {
    LinePacer pacer(byteDelivery(), 1);
    pacer.hand(kFrame, kStart);
    ASSERT_TRUE(pacer.take(crossing(kStart, 3)));
    pacer.clear();
    EXPECT_TRUE(pacer.empty());
    EXPECT_FALSE(pacer.nextDue());
    EXPECT_FALSE(pacer.take(kStart + 1h));
    pacer.hand("z", kStart + 1ms);
    EXPECT_TRUE(near(*pacer.nextDue(), crossing(kStart + 1ms, 1)));
    EXPECT_EQ(pacer.take(kStart + 1h)->bytes, "z");
}

} // namespace
} // namespace tivrel::sim
