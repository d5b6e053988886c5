#pragma once

#include "core/link/Frame.h"

#include <span>
#include <string>
#include <string_view>

namespace tivrel::test {

// A valid frame as the device sends it, field by field: by default the device's factory
// settings with a pH of 7,05. A test names only the fields it cares about, e.g.
// DeviceFrame{.ph = "6,50", .brightness = "55"}.
struct DeviceFrame {
    std::string ph = "7,05";
    std::string phMinimum = "6,90";
    std::string phMaximum = "7,10";
    std::string ppm = "12,5";
    std::string kh = "8";
    std::string alarmMargin = "20"; // hundredths of pH
    std::string o2 = "1";
    std::string co2 = "0";
    std::string brightness = "100";
    std::string contrast = "10";

    // The twelve lines, the two end markers "*" last.
    Frame lines() const;
    // The lines as they go over the wire, each followed by CR LF.
    std::string wire() const;
};

// Frame n: its pH reads n modulo 1000 as "d,dd" and its brightness line carries n, so that a
// handled frame tells which one it was. Frames 100 to 999 are all of one length.
DeviceFrame numberedFrame(int n);
// Frames first to last of numberedFrame(), back to back on the wire.
std::string numberedFramesOnWire(int first, int last);

// Any lines as the device sends them: each followed by the line end.
std::string onWire(std::span<const std::string> lines, std::string_view lineEnd = "\r\n");

// The frame as the window keeps it once shown: the display step turned the pH comma into a
// point.
Frame asShown(Frame frame);

} // namespace tivrel::test
