/*
 * Turns a DeviceFrame's fields into its twelve lines, end markers last, and any lines into wire
 * bytes with a line end after each; numbered frames carry their number so a handled frame can be
 * told apart.
 */
#include "tests/support/DeviceFrame.h"

namespace tivrel::test {

Frame DeviceFrame::lines() const {
    return {ph, phMinimum, phMaximum,  ppm,      kh,  alarmMargin,
            o2, co2,       brightness, contrast, "*", "*"};
}

std::string DeviceFrame::wire() const {
    return onWire(lines());
}

DeviceFrame numberedFrame(int n) {
    // E.g. n = 1234 gives code 234, so pH "2,34", and brightness "1234".
    const int code = n % 1000;
    return {.ph = std::to_string(code / 100) + "," + std::to_string(code / 10 % 10) +
                  std::to_string(code % 10),
            .brightness = std::to_string(n)};
}

std::string numberedFramesOnWire(int first, int last) {
    std::string bytes;
    for (int n = first; n <= last; ++n)
        bytes += numberedFrame(n).wire();
    return bytes;
}

std::string onWire(std::span<const std::string> lines, std::string_view lineEnd) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes.append(line).append(lineEnd);
    return bytes;
}

Frame asShown(Frame frame) {
    frame[0][1] = '.';
    return frame;
}

} // namespace tivrel::test
