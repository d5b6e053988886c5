#pragma once

#include "core/link/Frame.h"

#include <QByteArray>
#include <QDateTime>

namespace tivrel {

// The state topic's JSON object for a valid frame handled at `at`: "ph" (line 0, with its comma
// or with the display's point), "ph_min" and "ph_max" (lines 1 and 2), "alarm_low" and
// "alarm_high" (the alarm limits as the display step computes them from lines 1, 2 and 5:
// line 1 less, line 2 plus line 5 hundredths), "ppm" (line 3), "kh" (line 4), "o2_on" and
// "co2_on" (lines 6 and 7: "1" true, "0" false), "brightness" and "contrast" (lines 8 and 9)
// and "time" (ISO 8601 with the offset from UTC). Numbers go out as JSON numbers; a line that is
// no number, an output that is neither "1" nor "0", a limit computed from such a line, and ppm
// and KH both "0" (the device's "no value") go out as null.
QByteArray stateMessage(const Frame& frame, const QDateTime& at);

// "2026-12-13T01:02:03+01:00".
QString isoTimeWithOffset(const QDateTime& at);

} // namespace tivrel
