/*
 * Turns a frame's pH, range and margin into hundredths, with the alarm limits widened by the
 * margin, and counts consecutive readings to decide when the alarm state flips. alarmReading feeds
 * observe. An AlarmWatch keeps its announced state and its streak between calls, so one watch
 * follows one stream of frames in order.
 */
#include "core/link/AlarmWatch.h"

#include "core/AppError.h"
#include "core/NumberText.h"

#include <cmath>
#include <string>
#include <string_view>

namespace tivrel {

namespace {

// Beyond this a line holds no pH or margin, and hundredths of it would not fit a long long.
constexpr double kLargestValue = 1e6;

// Text that strToFloat rejects, infinities, NaN and magnitudes above 1e6 all give nothing, which
// keeps hundredths well inside a long long.
std::optional<double> numberOf(std::string_view text) {
    try {
        const double value = strToFloat(text);
        if (std::isfinite(value) && std::fabs(value) <= kLargestValue)
            return value;
    } catch (const ConvertError&) {
    }
    return std::nullopt;
}

// llround rounds halves away from zero; 7.05 gives 705 and -0.4 gives -40.
long long hundredths(double value) {
    return std::llround(value * 100);
}

// The display step converts a KH other than "0" and goes no further when that fails.
bool khConverts(const std::string& kh) {
    if (kh == "0")
        return true;
    try {
        strToInt(kh);
        return true;
    } catch (const ConvertError&) {
        return false;
    }
}

} // namespace

std::optional<AlarmReading> alarmReading(const Frame& frame) {
    const std::string& kh = frame[4];
    const std::string_view marginStart = std::string_view(frame[5]).substr(0, 4);
    // A KH of "12" passes both tests, but "100" converts and is still refused by its length.
    if (!khConverts(kh) || kh.size() >= 3 || marginStart.find(',') != std::string_view::npos)
        return std::nullopt;

    std::string phText = frame[0];
    // Only a point in the second position is swapped, so "7.05" becomes "7,05".
    if (phText.size() > 1 && phText[1] == '.')
        phText[1] = ',';
    const auto ph = numberOf(phText);
    const auto minimum = numberOf(frame[1]);
    const auto maximum = numberOf(frame[2]);
    const auto margin = numberOf(frame[5]);
    if (!ph || !minimum || !maximum || !margin)
        return std::nullopt;
    // The margin line is already in hundredths, so it is rounded, not scaled: with a minimum of
    // 6,80, a maximum of 7,40 and a margin of 10, the limits are 670 and 750.
    const long long marginHundredths = std::llround(*margin);
    return AlarmReading{hundredths(*ph), hundredths(*minimum) - marginHundredths,
                        hundredths(*maximum) + marginHundredths};
}

AlarmChange AlarmWatch::observe(const AlarmReading& reading) {
    // The limits are inclusive: a pH equal to a limit counts as inside.
    const bool beyond = reading.ph < reading.lower || reading.ph > reading.upper;
    const bool wellInside =
        reading.ph >= reading.lower + kBackInside && reading.ph <= reading.upper - kBackInside;
    // While an Out stands, only well-inside readings count toward a Back; otherwise only readings
    // beyond a limit count toward an Out. A reading in the band between resets the streak either
    // way. With limits 670 and 750, a Back needs readings from 672 to 748.
    const bool towardChange = outAnnounced_ ? wellInside : beyond;
    framesTowardChange_ = towardChange ? framesTowardChange_ + 1 : 0;
    if (framesTowardChange_ < kFramesInARow)
        return AlarmChange::None;
    // The streak restarts after each change, so the opposite change needs three fresh frames.
    framesTowardChange_ = 0;
    outAnnounced_ = !outAnnounced_;
    return outAnnounced_ ? AlarmChange::Out : AlarmChange::Back;
}

} // namespace tivrel
