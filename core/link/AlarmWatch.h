#pragma once

#include "core/link/Frame.h"

#include <optional>

// The pH alarm: whether a frame's pH lies outside the alarm limits the device works with, and
// when that is worth telling someone who is not watching the window.
namespace tivrel {

// A frame's pH and its alarm limits, in hundredths of a pH unit (7,05 is 705).
struct AlarmReading {
    long long ph = 0;
    long long lower = 0;
    long long upper = 0;
};

// The pH of line 0 and the limits computed afresh from lines 1, 2 and 5 by the display step's
// rule: lower = line 1 - margin, upper = line 2 + margin, the margin being line 5 in
// hundredths (rounded to a whole hundredth; the device sends whole numbers). Line 0 may carry
// the display's point instead of its comma. Nothing where the display step leaves the limits
// alone (a KH that is no whole number or has three characters or more, a comma among the
// margin's first four characters) or where a line is no number: such a frame says nothing
// about the alarm.
std::optional<AlarmReading> alarmReading(const Frame& frame);

enum class AlarmChange { None, Out, Back };

// Turns a stream of readings into at most one notice each way. Out: three frames in a row
// beyond a limit. Back: three frames in a row at least 0,02 inside both limits. The band
// between the two conditions keeps a pH that hovers at a limit from announcing itself again
// and again.
class AlarmWatch {
public:
    static constexpr int kFramesInARow = 3;
    static constexpr long long kBackInside = 2; // hundredths inside both limits

    AlarmChange observe(const AlarmReading& reading);
    // True from an Out until the Back that follows it.
    bool outAnnounced() const { return outAnnounced_; }

private:
    bool outAnnounced_ = false;
    int framesTowardChange_ = 0;
};

} // namespace tivrel
