#pragma once

#include "core/link/AlarmWatch.h"

#include <string>

// What the desktop notification of a pH alarm says, in the program's language.
namespace tivrel {

struct AlarmNotice {
    std::string summary; // UTF-8
    std::string body;    // UTF-8
};

// Hundredths as the program writes a pH: two decimals and a decimal comma ("7,05", "-0,40").
std::string hundredthsText(long long hundredths);

// The notice for an Out or a Back: the pH, the limits and the time (a UTF-8 time text).
AlarmNotice alarmNotice(AlarmChange change, const AlarmReading& reading,
                        const std::string& timeText);

} // namespace tivrel
