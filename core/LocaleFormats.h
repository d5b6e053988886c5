#pragma once

#include "core/DateText.h"

// Where the user's short date and long time formats come from. How a platform keeps them
// differs, so each platform has a file of its own behind these two functions.
namespace tivrel {

// The formats of the C library's present LC_TIME.
DateTimeFormats localeDateTimeFormats();

// Takes the user's LC_TIME from the environment and returns its formats. Called once at program
// start; the formats are then handed to whatever writes dates and times.
DateTimeFormats userDateTimeFormats();

} // namespace tivrel
