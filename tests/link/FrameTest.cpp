#include "core/link/Frame.h"

#include "tests/support/DeviceFrame.h"

#include <gtest/gtest.h>
#include <string>

namespace tivrel {
namespace {

const Frame kValidFrame = test::DeviceFrame{}.lines();

TEST(FrameValidation, AcceptsAWellFormedFrame) {
    EXPECT_TRUE(frameIsValid(kValidFrame));
}

struct BrokenLine {
    std::size_t line;
    const char* text;
};

TEST(FrameValidation, RejectsAFrameFailingAnyOneTest) {
    const BrokenLine cases[] = {
        {0, "7,055"}, {1, "6,9"},  {2, ""},     {6, ""},    {7, "10"},
        {0, "7.05"},  {1, "6;90"}, {2, "71,0"}, {10, "**"}, {11, ""},
    };
    for (const BrokenLine& c : cases) {
        Frame frame = kValidFrame;
        frame[c.line] = c.text;
        EXPECT_FALSE(frameIsValid(frame)) << "line " << c.line << " \"" << c.text << '"';
    }
}

TEST(FrameValidation, LooksAtNothingElse) {
    Frame frame = kValidFrame;
    for (std::size_t untested : {3u, 4u, 5u, 8u, 9u})
        frame[untested] = "";
    frame[0] = "a,bc";
    frame[1] = " , x";
    frame[6] = "7";
    frame[7] = "?";
    EXPECT_TRUE(frameIsValid(frame));
}

} // namespace
} // namespace tivrel
