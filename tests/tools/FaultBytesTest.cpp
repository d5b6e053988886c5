/*
 * Checks the simulator's fault bytes against one frame built from factory settings and a
 * measurement of 705. The broken frame, the NUL bytes, the run without a line end and the names of
 * the kinds are fixed. The lost line end and the flipped byte depend on a random generator, so
 * they are checked over many mt19937 seeds: what changes, what never does, and that the same seed
 * gives the same damage again.
 */
#include "tools/Faults.h"
#include "tools/TelemetryFrame.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <set>

namespace tivrel::sim {
namespace {

const std::string kFrame = buildFrame(factorySettings(), Measurement{705, false, false});

TEST(FaultBytes, BrokenFrameHasAPointOnlyInLineZero) {
    std::string expected = kFrame;
    // The expected frame differs only at index 1, which becomes a point.
    expected[1] = '.';
    EXPECT_EQ(brokenFrame(kFrame), expected);
}

TEST(FaultBytes, NulBytesSitBetweenEveryTwoCharacters) {
    // The literal is split after "\0" so that it is not read together with the next "0" as one
    // octal escape. The length of 5 is given because the bytes hold NULs: 7 NUL , NUL 0.
    EXPECT_EQ(withNulBytes("7,0"), std::string("7\0,\0"
                                               "0",
                                               5));
    std::string stripped = withNulBytes(kFrame);
    // A frame of n bytes gains n−1 NULs, one after each character but the last.
    EXPECT_EQ(std::count(stripped.begin(), stripped.end(), '\0'),
              static_cast<long>(kFrame.size() - 1));
    // Taking the NULs out again gives back the frame unchanged.
    std::erase(stripped, '\0');
    EXPECT_EQ(stripped, kFrame);
}

TEST(FaultBytes, NoEolIsTwoHundredDigitsAndLetters) {
    const std::string bytes = noEolBytes();
    EXPECT_EQ(bytes.size(), 200u);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(),
                            [](unsigned char c) { return std::isalnum(c) != 0; }));
    EXPECT_NE(bytes.find_first_of("0123456789"), std::string::npos);
    EXPECT_NE(bytes.find_first_of("abcxyzABCXYZ"), std::string::npos);
}

TEST(FaultBytes, KindsAreKnownByTheirNames) {
    EXPECT_EQ(faultKindFromName("broken"), FaultKind::Broken);
    EXPECT_EQ(faultKindFromName("noeol"), FaultKind::NoEol);
    EXPECT_EQ(faultKindFromName("nul"), FaultKind::Nul);
    EXPECT_EQ(faultKindFromName("burst"), FaultKind::Burst);
    EXPECT_EQ(faultKindFromName("hangup"), FaultKind::Hangup);
    EXPECT_EQ(faultKindFromName("lostcr"), FaultKind::LostCr);
    EXPECT_EQ(faultKindFromName("lostlf"), FaultKind::LostLf);
    EXPECT_EQ(faultKindFromName("flip"), FaultKind::Flip);
    // Names are matched case-sensitively, and an empty name is no kind.
    EXPECT_EQ(faultKindFromName("Broken"), std::nullopt);
    EXPECT_EQ(faultKindFromName(""), std::nullopt);
}

// Where `damaged` is `kFrame` with one byte taken out: the index of that byte, or nothing when
// it is not.
std::optional<std::size_t> oneByteTakenOut(const std::string& damaged) {
    // Checking the size first means that mismatch, which reads kFrame as far as damaged goes,
    // stays within it.
    if (damaged.size() + 1 != kFrame.size())
        return std::nullopt;
    // This is the first index where the two differ. When damaged is a prefix of the frame, it is
    // damaged.size(), meaning the last byte was taken out.
    const auto at = static_cast<std::size_t>(
        std::mismatch(damaged.begin(), damaged.end(), kFrame.begin()).first - damaged.begin());
    // After the gap, damaged must match the frame shifted by one. For "ab\r\ncd" against "ab\ncd",
    // the index is 2, and "\ncd" equals the frame from index 3.
    if (damaged.compare(at, std::string::npos, kFrame, at + 1) != 0)
        return std::nullopt;
    return at;
}

// Over many seeds: exactly one line end loses exactly its CR (or LF), and the seed decides
// which line, the same line each time for the same seed.
TEST(FaultBytes, LostLineEndTakesOutOneCrOrLfOfALineEnd) {
    for (const char which : {'\r', '\n'}) {
        SCOPED_TRACE(which == '\r' ? "CR" : "LF");
        std::set<std::size_t> lines;
        for (std::uint32_t seed = 0; seed < 200; ++seed) {
            std::mt19937 random(seed);
            const std::string damaged = lostLineEnd(kFrame, which, random);
            const auto at = oneByteTakenOut(damaged);
            ASSERT_TRUE(at) << "seed " << seed << ": " << damaged;
            // The byte taken out and its partner were a CR LF pair.
            const std::size_t cr = kFrame[*at] == '\r' ? *at : *at - 1;
            ASSERT_EQ(kFrame.compare(cr, 2, "\r\n"), 0) << "seed " << seed << " took byte " << *at;
            EXPECT_EQ(kFrame[*at], which);
            lines.insert(static_cast<std::size_t>(
                std::count(kFrame.begin(), kFrame.begin() + static_cast<long>(cr), '\n')));
            std::mt19937 again(seed);
            EXPECT_EQ(lostLineEnd(kFrame, which, again), damaged);
        }
        // Twelve distinct lines must be chosen across the 200 seeds.
        EXPECT_EQ(lines.size(), 12u) << "some lines are never chosen";
    }
}

TEST(FaultBytes, FlippedByteChangesOneByteAndNoLineEnd) {
    std::set<std::size_t> positions;
    std::set<char> values;
    for (std::uint32_t seed = 0; seed < 400; ++seed) {
        std::mt19937 random(seed);
        const std::string damaged = flippedByte(kFrame, random);
        ASSERT_EQ(damaged.size(), kFrame.size());
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < kFrame.size(); ++i)
            if (damaged[i] != kFrame[i])
                changed.push_back(i);
        // Exactly one byte may differ, and the size stays the same.
        ASSERT_EQ(changed.size(), 1u) << "seed " << seed;
        const char was = kFrame[changed[0]];
        const char now = damaged[changed[0]];
        EXPECT_TRUE(was != '\r' && was != '\n') << "seed " << seed << " hit a line end";
        EXPECT_TRUE(now != '\0' && now != '\r' && now != '\n') << "seed " << seed;
        positions.insert(changed[0]);
        values.insert(now);
    }
    // Line ends and NULs excluded, anything else can happen, bytes above 127 too.
    EXPECT_GT(positions.size(), 20u);
    // Over 400 seeds the new values must be varied, with some of them above 127.
    EXPECT_GT(values.size(), 100u);
    EXPECT_TRUE(std::any_of(values.begin(), values.end(),
                            [](char c) { return static_cast<unsigned char>(c) > 127; }));
}

} // namespace
} // namespace tivrel::sim
