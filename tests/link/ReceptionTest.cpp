#include "core/link/Reception.h"

#include "core/AppError.h"
#include "tests/support/DeviceFrame.h"
#include "tests/support/LineWriter.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace tivrel {
namespace {

using test::Delivery;
using Kind = test::Delivery::Kind;

using test::onWire;

// Frame n's lines: see test::numberedFrame.
Frame numberedFrame(int n) {
    return test::numberedFrame(n).lines();
}

// Frames first to last: see numberedFrame.
std::string framesOnWire(int first, int last) {
    return test::numberedFramesOnWire(first, last);
}

std::vector<int> numbers(int first, int last) {
    std::vector<int> all;
    for (int n = first; n <= last; ++n)
        all.push_back(n);
    return all;
}

// A reception whose valid-frame steps note the frame's number.
struct Recorder {
    Recorder() {
        reception.setValidFrameSteps(
            [this](Frame& frame) { handled.push_back(std::stoi(frame[8])); });
    }
    // Hands the bytes over in the delivery's pieces, one receive call a piece.
    void receive(const std::string& bytes, const Delivery& delivery, std::uint32_t seed = 1) {
        std::size_t at = 0;
        for (const std::size_t piece : test::pieceSizes(bytes, delivery, seed)) {
            reception.receive(std::string_view(bytes).substr(at, piece));
            at += piece;
            largestBuffer = std::max(largestBuffer, reception.buffer().text().size());
        }
    }
    Reception reception;
    std::vector<int> handled;
    std::size_t largestBuffer = 0;
};

const Delivery kDeliveries[] = {
    {Kind::Byte, 1, 1, "one byte at a time"},       {Kind::Fixed, 8, 8, "8-byte pieces"},
    {Kind::Fixed, 35, 35, "35-byte pieces"},        {Kind::Random, 1, 16, "random 1-16 bytes"},
    {Kind::Random, 1, 64, "random 1-64 bytes"},     {Kind::Lines, 1, 1, "whole lines"},
    {Kind::Whole, 1, 1, "everything in one piece"},
};

TEST(Reception, TakesEveryIntactFrameOnceWhateverTheSplit) {
    for (const Delivery& delivery : kDeliveries) {
        for (std::uint32_t seed = 1; seed <= 5; ++seed) {
            Recorder r;
            r.receive(framesOnWire(1, 40), delivery, seed);
            EXPECT_EQ(r.handled, numbers(1, 40)) << delivery.name << ", seed " << seed;
            EXPECT_EQ(r.reception.framesTaken(), 40) << delivery.name;
            EXPECT_EQ(r.reception.buffer().text(), "") << delivery.name;
            EXPECT_TRUE(r.reception.frameValid()) << delivery.name;
        }
    }
}

TEST(Reception, TakesWholeFramesOneAPieceAndKeepsWhatFollowsTheMarkers) {
    Recorder r;
    for (int n = 1; n <= 5; ++n)
        r.reception.receive(onWire(numberedFrame(n)));
    // The end of frame 6 and the beginning of frame 7 in one piece: frame 7 is kept.
    const std::string six = onWire(numberedFrame(6));
    const std::string seven = onWire(numberedFrame(7));
    r.reception.receive(six.substr(0, 20));
    r.reception.receive(six.substr(20) + seven.substr(0, 17));
    EXPECT_EQ(r.reception.buffer().text(), seven.substr(0, 17));
    r.reception.receive(seven.substr(17));
    EXPECT_EQ(r.handled, numbers(1, 7));
}

// Damage between frame 1 and frames 2 to 5; frame 99, where it appears, is the damaged one.
// Damage that ends inside a line (no line break after its last byte) glues itself to frame 2's
// first line, which no rule can tell from a reading: then frame 2 goes with it, and only the
// frames after it must come through.
struct Damage {
    const char* name;
    std::string bytes;
    int firstIntact = 2;
};

std::string withoutFirst(std::string bytes, const std::string& what, std::size_t line) {
    std::size_t at = 0;
    for (std::size_t i = 0; i <= line; ++i)
        at = bytes.find("\r\n", i == 0 ? 0 : at + 2);
    bytes.erase(what == "\r" ? at : at + 1, 1);
    return bytes;
}

std::string randomBurst(std::size_t size, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(1, 255); // the port never hands over NUL
    std::string burst;
    for (std::size_t i = 0; i < size; ++i)
        burst += static_cast<char>(byte(random));
    return burst;
}

std::vector<Damage> damages() {
    std::string flipped = onWire(numberedFrame(99));
    flipped[1] = ';';
    std::string lfOnly;
    for (const std::string& line : numberedFrame(99))
        lfOnly += line + "\n";
    return {
        {"a noise line", "x7,0q\r\n"},
        {"an empty line, as the buffer starts", "\r\n"},
        {"a lost CR", withoutFirst(onWire(numberedFrame(99)), "\r", 3)},
        {"a lost LF", withoutFirst(onWire(numberedFrame(99)), "\n", 3)},
        {"a lost CR after the first marker", withoutFirst(onWire(numberedFrame(99)), "\r", 10)},
        {"a flipped byte", flipped},
        {"a burst of random bytes", randomBurst(300, 7) + "\r\n"},
        {"a burst of random bytes ending inside a line", randomBurst(300, 8) + "x", 3},
        {"a partial frame", onWire(numberedFrame(99)).substr(0, 31)},
        {"a partial frame ending inside a line", onWire(numberedFrame(99)).substr(0, 29), 3},
        {"a partial frame ending in its markers", onWire(numberedFrame(99)).substr(30)},
        {"two markers alone", "*\r\n*\r\n"},
        {"three markers", "*\r\n*\r\n*\r\n"},
        {"a frame with LF line ends", lfOnly + "\r\n"},
        {"a frame with LF line ends only", lfOnly, 3},
        {"a long run without line breaks", std::string(500, '7') + "\r\n"},
        {"twenty noise lines",
         [] {
             std::string lines;
             for (int i = 0; i < 20; ++i)
                 lines += "n" + std::to_string(i) + "\r\n";
             return lines;
         }()},
    };
}

TEST(Reception, LosesNoIntactFrameThatStartsAfterDamage) {
    for (const Damage& damage : damages()) {
        const std::string stream = framesOnWire(1, 1) + damage.bytes + framesOnWire(2, 5);
        for (const Delivery& delivery : kDeliveries) {
            Recorder r;
            r.receive(stream, delivery, 3);
            std::vector<int> expected = numbers(damage.firstIntact, 5);
            expected.insert(expected.begin(), 1);
            // A glued frame 2 may still come through, when the wrap happens to cut it free.
            if (damage.firstIntact > 2)
                std::erase(r.handled, 2);
            EXPECT_EQ(r.handled, expected) << damage.name << ", " << delivery.name;
            EXPECT_EQ(r.reception.buffer().text(), "") << damage.name << ", " << delivery.name;
        }
    }
}

TEST(Reception, StaysBoundedUnderEndlessNoise) {
    struct Noise {
        const char* name;
        std::string bytes;
    };
    std::string lines;
    std::string markers;
    for (int i = 0; i < 4000; ++i) {
        lines += std::to_string(i % 97) + (i % 5 ? "\r\n" : "\r");
        markers += i % 3 ? "*\r\n" : "7,05\r\n";
    }
    const Noise noises[] = {
        {"random bytes", randomBurst(30000, 11)},
        {"digits without line breaks", std::string(30000, '5')},
        {"short lines and lone CRs", lines},
        {"markers that never pair into a frame", markers},
        {"CR LF only",
         [] {
             std::string breaks;
             for (int i = 0; i < 5000; ++i)
                 breaks += "\r\n";
             return breaks;
         }()},
    };
    for (const Noise& noise : noises) {
        Recorder r;
        r.receive(noise.bytes, {Kind::Random, 1, 64, "random 1-64 bytes"}, 5);
        // Eleven complete lines of at most seven characters with their breaks, the line being
        // received and a CR that may begin a break.
        EXPECT_LE(r.largestBuffer, 11u * 9 + 8) << noise.name;
        EXPECT_TRUE(r.handled.empty()) << noise.name;
        EXPECT_FALSE(r.reception.frameValid()) << noise.name;
        // And reception is in step the moment the noise ends with a line break.
        r.receive("\r\n" + framesOnWire(1, 2), {Kind::Random, 1, 16, "random 1-16 bytes"}, 6);
        EXPECT_EQ(r.handled, numbers(1, 2)) << noise.name;
    }
}

// What a frame is, what replaces the last frame and what sets or clears the valid flag.
TEST(Reception, TenLinesOfTheNextFrameTakeNothingAndLeaveTheFlagAsItWas) {
    Recorder r;
    r.reception.receive(onWire(numberedFrame(1)));
    ASSERT_TRUE(r.reception.frameValid());
    const std::string next = onWire(numberedFrame(2));
    const std::size_t tenLines = next.find("*\r\n");
    r.reception.receive(next.substr(0, tenLines));
    EXPECT_TRUE(r.reception.frameValid());
    EXPECT_EQ(r.reception.lastFrame(), numberedFrame(1));
    // The first marker, and the second without its line break, still end nothing.
    r.reception.receive("*\r\n*");
    EXPECT_TRUE(r.reception.frameValid());
    EXPECT_EQ(r.reception.framesTaken(), 1);
    r.reception.receive("\r");
    EXPECT_EQ(r.reception.framesTaken(), 1) << "a CR alone is not yet a line break";
    r.reception.receive("\n");
    EXPECT_EQ(r.reception.framesTaken(), 2);
    EXPECT_EQ(r.handled, numbers(1, 2));
}

TEST(Reception, AnInvalidFrameReplacesTheLastFrameAndClearsTheFlag) {
    Recorder r;
    r.reception.receive(onWire(numberedFrame(1)));
    Frame pointed = numberedFrame(2);
    pointed[0] = "7.05";
    r.reception.receive(onWire(pointed));
    EXPECT_FALSE(r.reception.frameValid());
    EXPECT_EQ(r.reception.lastFrame(), pointed);
    EXPECT_EQ(r.handled, numbers(1, 1));
}

TEST(Reception, LinesMissingAtTheFrontReadAsEmpty) {
    Recorder r;
    r.reception.receive("6,90\r\n7,10\r\n12,5\r\n8\r\n20\r\n1\r\n0\r\n1\r\n10\r\n*\r\n*\r\n");
    EXPECT_EQ(r.reception.lastFrame()[0], "");
    EXPECT_EQ(r.reception.lastFrame()[1], "6,90");
    EXPECT_EQ(r.reception.lastFrame()[11], "*");
    EXPECT_FALSE(r.reception.frameValid());
    EXPECT_EQ(r.reception.buffer().text(), "");
}

TEST(Reception, TheStartUpLineCostsOneInvalidTakingAndNoFrame) {
    Recorder r;
    r.reception.buffer().append("\r\n");
    r.reception.receive(onWire(numberedFrame(1)));
    EXPECT_EQ(r.reception.framesTaken(), 2);
    EXPECT_EQ(r.handled, numbers(1, 1));
    EXPECT_EQ(r.reception.lastFrame(), numberedFrame(1));
}

TEST(Reception, TwelveLinesWithoutMarkersAreTakenAndOnlyTheOldestGoes) {
    Recorder r;
    std::string twelve;
    Frame expected;
    for (std::size_t i = 0; i < kFrameLines; ++i) {
        expected[i] = "l" + std::to_string(i);
        twelve += expected[i] + "\r\n";
    }
    r.reception.receive(twelve);
    EXPECT_EQ(r.reception.framesTaken(), 1);
    EXPECT_EQ(r.reception.lastFrame(), expected);
    EXPECT_EQ(r.reception.buffer().text(), twelve.substr(4)); // "l0\r\n" went
    EXPECT_EQ(r.reception.buffer().lineCount(), 11u);
}

TEST(Reception, WrappedPiecesOfALongLineCountAsLines) {
    Recorder r;
    // Twelve full pieces, but the last may still end with a line break of its own.
    r.reception.receive(std::string(84, '7'));
    EXPECT_EQ(r.reception.framesTaken(), 0);
    r.reception.receive("7");
    EXPECT_EQ(r.reception.framesTaken(), 1);
    EXPECT_EQ(r.reception.lastFrame()[11], "7777777");
    EXPECT_EQ(r.reception.buffer().text(), std::string(78, '7'));
}

TEST(Reception, FailedStepsLeaveTheFrameInvalidAndReceptionGoesOn) {
    Reception reception;
    std::vector<std::string> shown;
    reception.setValidFrameSteps([&](Frame& frame) {
        frame[0][1] = '.'; // the display's change stays in the last frame
        if (frame[4].empty())
            throw ConvertError("'' is not a valid integer value");
        shown.push_back(frame[8]);
    });
    Frame noKh = numberedFrame(1);
    noKh[4] = "";
    reception.receive(onWire(noKh) + onWire(numberedFrame(2)).substr(0, 12));
    EXPECT_FALSE(reception.frameValid());
    EXPECT_EQ(reception.lastFailure(), "'' is not a valid integer value");
    EXPECT_EQ(reception.lastFrame()[0], "0.01");
    // The failed frame is gone from the buffer; the next one is taken as usual.
    reception.receive(onWire(numberedFrame(2)).substr(12));
    EXPECT_TRUE(reception.frameValid());
    EXPECT_EQ(reception.lastFailure(), "");
    EXPECT_EQ(reception.lastFrame()[0], "0.02");
    EXPECT_EQ(shown, std::vector<std::string>{"2"});
    EXPECT_EQ(reception.validFramesHandled(), 1);
}

} // namespace
} // namespace tivrel
