/*
 * Formats one telemetry frame as text. phText and ppmText turn hundredths and the KH into
 * comma-decimal strings, and buildFrame stacks twelve CR LF-ended lines from the settings and the
 * measurement.
 */
#include "tools/TelemetryFrame.h"

#include <cmath>

namespace tivrel::sim {

std::string phText(int hundredths) {
    // Example: 690 gives the fraction 90, so "6" + ',' + '9' + '0' makes "6,90".
    const int fraction = hundredths % 100;
    return std::to_string(hundredths / 100) + ',' + static_cast<char>('0' + fraction / 10) +
           static_cast<char>('0' + fraction % 10);
}

std::string ppmText(int kh, int phHundredths) {
    if (kh <= 0)
        return "0";
    // Example: KH 5 at pH 7.00 gives 3 * 5 * 10^0 = 15 ppm, so 150 tenths and "15,0".
    const double ppm = 3.0 * kh * std::pow(10.0, 7.0 - phHundredths / 100.0);
    const long tenths = std::lround(ppm * 10.0);
    // Anything that rounds to 100,0 or more is printed as plain "100".
    if (tenths >= 1000)
        return "100";
    return std::to_string(tenths / 10) + ',' + std::to_string(tenths % 10);
}

std::string buildFrame(const DeviceSettings& s, const Measurement& m, std::optional<long> number) {
    const std::string lines[] = {
        phText(m.phHundredths),
        phText(s.phMinHundredths),
        phText(s.phMaxHundredths),
        ppmText(s.kh, m.phHundredths),
        std::to_string(s.kh),
        std::to_string(s.marginHundredths),
        m.o2On ? "1" : "0",
        m.co2On ? "1" : "0",
        number ? std::to_string(*number) : std::to_string(s.brightness),
        std::to_string(s.contrast),
        "*",
        "*",
    };
    std::string frame;
    for (const std::string& line : lines)
        frame += line + "\r\n";
    return frame;
}

} // namespace tivrel::sim
