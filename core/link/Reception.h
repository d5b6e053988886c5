#pragma once

#include "core/link/Frame.h"
#include "core/link/ReceiveBuffer.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tivrel {

// The receive steps: received characters into frames, whatever pieces the line hands them over
// in. A frame ends at its two end markers, the line "*" and again the line "*", each with its
// line break; the frame is the twelve lines that end there (a line missing at the front reads as
// the empty text, so such a frame is invalid). What follows the markers stays in the buffer for
// the next frame, and every frame a piece completes is handled, in order.
//
// Damage never costs a later frame: while no end markers come, the buffer keeps at most the last
// eleven complete lines and the line being received. A twelfth complete line that ends no frame
// makes a taking of those twelve (invalid, since its last two lines are not both markers) and
// only the oldest of them is dropped. An intact frame has eleven complete lines before its
// second marker, so it is always whole in the buffer when that marker comes, and the buffer
// stays within about a hundred characters under endless noise.
class Reception {
public:
    // The steps a valid frame goes through (the display, the settings copy, the log row), given
    // the last frame, which they may change. A step that fails throws AppError; the frame then
    // counts as not valid.
    using ValidFrameSteps = std::function<void(Frame& lastFrame)>;
    // Told of a valid frame whose steps failed, with the failure's message.
    using FailedFrame = std::function<void(const std::string& message)>;

    explicit Reception(std::size_t wrapWidth = 7);

    void setValidFrameSteps(ValidFrameSteps steps) { steps_ = std::move(steps); }
    void setFailedFrame(FailedFrame failed) { failed_ = std::move(failed); }

    // Adds received characters to the buffer and takes every frame they complete.
    void receive(std::string_view bytes);

    // The receive buffer, the last frame taken (valid or not) and whether it was valid and fully
    // handled. The owner may change them: a settings load empties the buffer, a settings send
    // refreshes the last frame, closing the port clears the flag.
    ReceiveBuffer& buffer() { return buffer_; }
    Frame& lastFrame() { return lastFrame_; }
    bool& frameValid() { return frameValid_; }

    // Frames taken since the start, and how many of them were valid and fully handled.
    long framesTaken() const { return framesTaken_; }
    long validFramesHandled() const { return validFramesHandled_; }
    // Why the steps of the last frame taken failed; empty when it was handled or not valid.
    const std::string& lastFailure() const { return lastFailure_; }

private:
    // Takes the first frame the buffer holds, if any; false when it holds none.
    bool takeOne();
    void handle(const Frame& frame);

    ReceiveBuffer buffer_;
    Frame lastFrame_;
    bool frameValid_ = false;
    ValidFrameSteps steps_;
    FailedFrame failed_;
    long framesTaken_ = 0;
    long validFramesHandled_ = 0;
    std::string lastFailure_;
};

} // namespace tivrel
