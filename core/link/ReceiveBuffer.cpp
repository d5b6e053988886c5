/*
 * Holds the received text as one string and views it as display rows. Each CR LF ends a line, and
 * each line is cut into pieces of wrapWidth characters; a width of zero means no wrapping.
 * lineCount, completeLines and line each rescan the text from its start with the same splitting
 * rule, so they agree while the text is unchanged between calls. append and dropFront change the
 * text without regard to line boundaries.
 */
#include "core/link/ReceiveBuffer.h"

#include <algorithm>

namespace tivrel {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

} // namespace

ReceiveBuffer::ReceiveBuffer(std::size_t wrapWidth) : wrapWidth_(wrapWidth) {}

void ReceiveBuffer::append(std::string_view bytes) {
    text_.append(bytes);
}

void ReceiveBuffer::clear() {
    text_.clear();
}

void ReceiveBuffer::dropFront(std::size_t count) {
    text_.erase(0, count);
}

void ReceiveBuffer::addLine(std::string_view text) {
    text_.append(text);
    text_.append(kLineBreak);
}

// An empty line still takes one row; otherwise the count rounds up: a width of 10 and a length of
// 25 give 3.
std::size_t ReceiveBuffer::wrappedLines(std::size_t length) const {
    if (length == 0 || wrapWidth_ == 0)
        return 1;
    return (length + wrapWidth_ - 1) / wrapWidth_;
}

std::size_t ReceiveBuffer::lineCount() const {
    std::size_t count = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text_.find(kLineBreak, start);
        if (end == std::string::npos) {
            // The text after the last break is the last line; when it is empty it is not counted.
            const std::size_t rest = text_.size() - start;
            // A trailing break adds no row: "ab\r\n" counts 1, while "ab\r\ncd" counts 2.
            return rest == 0 ? count : count + wrappedLines(rest);
        }
        count += wrappedLines(end - start);
        start = end + kLineBreak.size();
    }
}

// Fills out with at most limit pieces that can no longer change. Each piece records its start, its
// length and the position after it, which for a line's last piece lies past its CR LF.
std::size_t ReceiveBuffer::completeLines(BufferLine* out, std::size_t limit) const {
    std::size_t count = 0;
    std::size_t start = 0;
    while (count < limit) {
        const std::size_t found = text_.find(kLineBreak, start);
        if (found == std::string::npos) {
            std::size_t rest = text_.size() - start;
            // A CR at the very end may be the first half of a break that is still arriving, so it
            // is not counted as text.
            if (rest > 0 && text_.back() == '\r')
                --rest;
            if (wrapWidth_ == 0 || rest == 0)
                return count;
            // Every wrapped piece but the last is followed by more of its line.
            const std::size_t followed = (rest - 1) / wrapWidth_;
            for (std::size_t k = 0; k < followed && count < limit; ++k) {
                const std::size_t pieceStart = start + k * wrapWidth_;
                out[count++] = {pieceStart, wrapWidth_, pieceStart + wrapWidth_};
            }
            return count;
        }
        const std::size_t length = found - start;
        const std::size_t pieces = wrappedLines(length);
        for (std::size_t k = 0; k < pieces && count < limit; ++k) {
            const std::size_t offset = wrapWidth_ == 0 ? 0 : k * wrapWidth_;
            const std::size_t pieceLength =
                wrapWidth_ == 0 ? length : std::min(wrapWidth_, length - offset);
            const bool lastPiece = k + 1 == pieces;
            out[count++] = {start + offset, pieceLength,
                            lastPiece ? found + kLineBreak.size() : start + offset + pieceLength};
        }
        start = found + kLineBreak.size();
    }
    return count;
}

// Returns display row i, counted the same way as lineCount; an index past the end gives an empty
// string.
std::string ReceiveBuffer::line(std::size_t i) const {
    std::size_t start = 0;
    for (;;) {
        const std::size_t found = text_.find(kLineBreak, start);
        const std::size_t end = found == std::string::npos ? text_.size() : found;
        const std::size_t length = end - start;
        const std::size_t lines = wrappedLines(length);
        if (i < lines) {
            if (wrapWidth_ == 0)
                return text_.substr(start, length);
            const std::size_t offset = i * wrapWidth_;
            // Because i < lines, the offset stays below the length of a non-empty line, and an
            // empty line reaches this point only with i at 0, so the subtraction cannot wrap.
            return text_.substr(start + offset, std::min(wrapWidth_, length - offset));
        }
        if (found == std::string::npos)
            return {};
        i -= lines;
        start = found + kLineBreak.size();
    }
}

} // namespace tivrel
