/*
 * Maps fault names to FaultKind values and builds the damaged bytes the simulator sends for the
 * byte-level faults. The frame-altering helpers take the frame by value and return the altered
 * copy. The two that make random choices draw them from the caller's mt19937, so the damage they
 * do is fixed by its seed.
 */
#include "tools/Faults.h"

#include <vector>

namespace tivrel::sim {

std::optional<FaultKind> faultKindFromName(std::string_view name) {
    if (name == "broken")
        return FaultKind::Broken;
    if (name == "noeol")
        return FaultKind::NoEol;
    if (name == "nul")
        return FaultKind::Nul;
    if (name == "burst")
        return FaultKind::Burst;
    if (name == "hangup")
        return FaultKind::Hangup;
    if (name == "lostcr")
        return FaultKind::LostCr;
    if (name == "lostlf")
        return FaultKind::LostLf;
    if (name == "flip")
        return FaultKind::Flip;
    return std::nullopt;
}

std::string brokenFrame(std::string frame) {
    const auto lineEnd = frame.find("\r\n");
    const auto comma = frame.find(',');
    // When no comma lies before the first CR LF, the frame comes back unchanged; a frame without
    // any CR LF has its first comma changed, wherever it is.
    if (comma < lineEnd)
        frame[comma] = '.';
    return frame;
}

std::string noEolBytes() {
    static constexpr std::string_view alphabet =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string bytes;
    // The 62-character alphabet is cycled: 200 bytes run through it three times (186) and then
    // through its first 14 characters.
    for (std::size_t i = 0; i < kNoEolLength; ++i)
        bytes += alphabet[i % alphabet.size()];
    return bytes;
}

std::string withNulBytes(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A NUL goes only between characters: "7,0" becomes 7 NUL , NUL 0, five bytes, and an
        // empty input stays empty.
        if (i > 0)
            out += '\0';
        out += bytes[i];
    }
    return out;
}

namespace {

// One of `count` choices (count > 0).
std::size_t pick(std::size_t count, std::mt19937& random) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
}

bool isLineEndByte(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

std::string lostLineEnd(std::string frame, char which, std::mt19937& random) {
    std::vector<std::size_t> lineEnds;
    for (auto at = frame.find("\r\n"); at != std::string::npos; at = frame.find("\r\n", at + 2))
        lineEnds.push_back(at);
    if (lineEnds.empty())
        return frame;
    const std::size_t cr = lineEnds[pick(lineEnds.size(), random)];
    // `cr` is the index of the CR, so erasing at cr + 1 removes the LF of that same line end
    // instead.
    frame.erase(which == '\r' ? cr : cr + 1, 1);
    return frame;
}

std::string flippedByte(std::string frame, std::mt19937& random) {
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < frame.size(); ++i)
        if (!isLineEndByte(frame[i]))
            candidates.push_back(i);
    if (candidates.empty())
        return frame;
    char& victim = frame[candidates[pick(candidates.size(), random)]];
    std::uniform_int_distribution<int> anyByte(1, 255);
    char value;
    // A value is drawn again until it differs from the old byte and is neither CR nor LF; the
    // range 1 to 255 already leaves out NUL.
    do
        value = static_cast<char>(anyByte(random));
    while (isLineEndByte(value) || value == victim);
    victim = value;
    return frame;
}

} // namespace tivrel::sim
