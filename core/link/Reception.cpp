#include "core/link/Reception.h"

#include "core/AppError.h"

#include <array>

namespace tivrel {

namespace {

constexpr std::string_view kEndMarker = "*";

bool isEndMarker(const std::string& text, const BufferLine& line) {
    return std::string_view(text).substr(line.start, line.length) == kEndMarker;
}

} // namespace

Reception::Reception(std::size_t wrapWidth) : buffer_(wrapWidth) {}

void Reception::receive(std::string_view bytes) {
    buffer_.append(bytes);
    while (takeOne()) {
    }
}

bool Reception::takeOne() {
    std::array<BufferLine, kFrameLines> lines;
    const std::size_t complete = buffer_.completeLines(lines.data(), lines.size());
    const std::string& text = buffer_.text();
    const auto lineText = [&](std::size_t i) {
        return text.substr(lines[i].start, lines[i].length);
    };

    for (std::size_t last = 1; last < complete; ++last) {
        if (!isEndMarker(text, lines[last - 1]) || !isEndMarker(text, lines[last]))
            continue;
        // The frame is the twelve lines ending at the second marker.
        Frame frame;
        const std::size_t missing = kFrameLines - 1 - last;
        for (std::size_t i = missing; i < kFrameLines; ++i)
            frame[i] = lineText(i - missing);
        // Dropped before the steps run, so that the buffer is already right should a step
        // wait in a dialog while further characters arrive.
        buffer_.dropFront(lines[last].end);
        handle(frame);
        return true;
    }
    if (complete < kFrameLines)
        return false;
    // Twelve complete lines and no end markers among them: a damaged frame. Taken as it is, so
    // that it replaces the last frame as any taking does, but only its oldest line goes: the
    // others may be the start of an intact frame.
    Frame frame;
    for (std::size_t i = 0; i < kFrameLines; ++i)
        frame[i] = lineText(i);
    buffer_.dropFront(lines[0].end);
    handle(frame);
    return true;
}

void Reception::handle(const Frame& frame) {
    ++framesTaken_;
    lastFrame_ = frame;
    frameValid_ = false;
    lastFailure_.clear();
    if (!frameIsValid(lastFrame_))
        return;
    try {
        if (steps_)
            steps_(lastFrame_);
    } catch (const AppError& error) {
        lastFailure_ = error.what();
        if (failed_)
            failed_(error.what());
        return;
    }
    ++validFramesHandled_;
    frameValid_ = true;
}

} // namespace tivrel
