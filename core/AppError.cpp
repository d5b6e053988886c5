/*
 * Turns error codes and messages into the texts the error box shows: a fixed table of I/O codes, a
 * full stop added after a message that ends in a letter or digit, and a shortening that keeps both
 * ends of a long message without cutting a UTF-8 character in two.
 */
#include "core/AppError.h"

#include <algorithm>
#include <string_view>

namespace tivrel {

InOutError::InOutError(int code) : AppError(inOutMessage(code)), code_(code) {}

std::string inOutMessage(int code) {
    switch (code) {
    case 2:
        return "File not found";
    case 3:
        return "Invalid filename";
    case 4:
        return "Too many open files";
    case 5:
        return "File access denied";
    case 100:
        return "Read beyond end of file";
    case 101:
        return "Disk full";
    case 106:
        return "Invalid numeric input";
    default:
        return "I/O error " + std::to_string(code);
    }
}

std::string errorBoxText(const std::string& message) {
    // Compares as an unsigned byte against '.' (0x2E): "denied" ends in 's' and gains a stop,
    // while ")" (0x29) and "." itself do not; a byte of a UTF-8 character, 0x80 and above, also
    // gains one.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

namespace {

bool continuesCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

// Example: a 300-byte message with the limit of 200 gives room 197 and a tail of min(98, 64) = 64
// bytes from 236, a head of 197 - 64 = 133 bytes, and 133 + 3 + 64 = 200 bytes in all.
std::string shortenedMessage(const std::string& message, std::size_t limit) {
    constexpr std::string_view gap = "...";
    if (message.size() <= limit || limit <= gap.size())
        return message;
    // The end carries what the message says ("' is not a valid integer value"), so it keeps a
    // good part of the room.
    const std::size_t room = limit - gap.size();
    std::size_t tailFrom = message.size() - std::min<std::size_t>(room / 2, 64);
    std::size_t headEnd = room - (message.size() - tailFrom);
    // The head's end steps back and the tail's start steps forward off continuation bytes, so the
    // result can only get shorter than the limit, never longer.
    while (headEnd > 0 && continuesCharacter(message[headEnd]))
        --headEnd;
    while (tailFrom < message.size() && continuesCharacter(message[tailFrom]))
        ++tailFrom;
    return message.substr(0, headEnd) + std::string(gap) + message.substr(tailFrom);
}

} // namespace tivrel
