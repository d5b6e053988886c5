/*
 * Builds the Polish summary and body of a pH alarm notification from a reading in hundredths, each
 * value written with a decimal comma and two digits.
 */
#include "core/link/AlarmNotice.h"

#include <cstdlib>

namespace tivrel {

// Works on the magnitude so that the sign is written once, in front: -40 gives 0 and 40, hence
// "-0,40"; 705 gives 7 and 5, padded to "7,05".
std::string hundredthsText(long long hundredths) {
    const long long magnitude = std::llabs(hundredths);
    const long long fraction = magnitude % 100;
    return (hundredths < 0 ? "-" : "") + std::to_string(magnitude / 100) + "," +
           (fraction < 10 ? "0" : "") + std::to_string(fraction);
}

AlarmNotice alarmNotice(AlarmChange change, const AlarmReading& reading,
                        const std::string& timeText) {
    const std::string limits = "(progi " + hundredthsText(reading.lower) + " – " +
                               hundredthsText(reading.upper) + "), godz. " + timeText + ".";
    const std::string ph = "pH " + hundredthsText(reading.ph);
    if (change == AlarmChange::Back)
        return {"pH wróciło między progi alarmu", ph + " między progami alarmu " + limits};
    // Only the lower limit is compared, so any pH that is not below it is reported as above the
    // upper one.
    const char* side = reading.ph < reading.lower ? " poniżej dolnego progu alarmu "
                                                  : " powyżej górnego progu alarmu ";
    return {"pH poza progami alarmu", ph + side + limits};
}

} // namespace tivrel
