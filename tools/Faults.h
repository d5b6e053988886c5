#pragma once

#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace tivrel::sim {

// The ways the simulator can misbehave on demand.
enum class FaultKind {
    Broken, // a frame whose line 0 has a point instead of the comma
    NoEol,  // 200 bytes of digits and letters without any line end
    Nul,    // a valid frame with NUL bytes between its characters
    Burst,  // 20 frames back to back
    Hangup, // the device vanishes
    LostCr, // a frame with the CR of one line end missing
    LostLf, // a frame with the LF of one line end missing
    Flip,   // a frame with one byte turned into another, its line ends intact
};

inline constexpr int kBurstFrames = 20;
inline constexpr std::size_t kNoEolLength = 200;

std::optional<FaultKind> faultKindFromName(std::string_view name);

// `frame` with the comma of its line 0 turned into a point, so that the frame is invalid.
std::string brokenFrame(std::string frame);

// A run of digits and letters with no line end, the length of a garbled transmission.
std::string noEolBytes();

// `bytes` with a NUL between every two characters.
std::string withNulBytes(std::string_view bytes);

// `frame` without the `which` (CR or LF) of one of its CR LF line ends, the line drawn from
// `random`: two lines run together, or a line end the program must still recognise.
std::string lostLineEnd(std::string frame, char which, std::mt19937& random);

// `frame` with one byte that is not a CR or LF turned into another value that is not NUL, CR or
// LF, both drawn from `random`: one line is damaged, the line structure is not.
std::string flippedByte(std::string frame, std::mt19937& random);

} // namespace tivrel::sim
