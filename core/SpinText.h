#pragma once

#include <optional>
#include <string>
#include <string_view>

// The texts of the settings' number fields, as the window's spin edits show and read them.
namespace tivrel {

// The text a spin edit shows for a value: two decimals with a decimal comma, a half rounded away
// from zero (6,125 shows 6,13), or a whole number with a half rounded to even (2,5 shows 2).
std::string formatSpinValue(double value, bool twoDecimals);

// The number a spin edit's text shows, with "." read as the decimal comma too ("6.90" is 6,90,
// as a keypad or an English keyboard types it); nothing when the text is no number.
std::optional<double> readSpinText(std::string_view text);

} // namespace tivrel
